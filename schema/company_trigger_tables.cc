// The two trigger queues of a company database: SvrHQTrig, which tills and
// branch programs fill for the head-office server (and the Infinity step
// seeds with POSINF rows), and SvrTrig, which the server fills for branch
// programs and offline tills. SvrHQTrigAudit keeps one row for every failed
// SvrHQTrig row an operator sent back to waiting: which trigger, its status
// and message before, who, when and from which machine.
#include "core/trigger_status.h"
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

constexpr Database kDb = Database::kCompany;

// The columns both queues share, in the order of their INSERT statements.
TableBuilder TriggerTable(const char* name) {
  TableBuilder t(name, kDb);
  t.Text({"Status"}, kFlagWidth)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Text({"StockCode", "LinkCode"}, kStockWidth)
      .Text({"Description1"}, kDetailsWidth)
      .Text({"PriceCode"}, kCodeWidth)
      .Text({"Account", "SubAccount", "DocNo"}, kAccountWidth)
      .Text({"TillNo"}, kCodeWidth)
      .Text({"Text1", "Text2", "Text3"}, kDetailsWidth)
      .Text({"CreateDate"}, kDateWidth)
      .Text({"CreateTime"}, kTimeWidth)
      .Text({"CreateUser"}, kUserWidth)
      .Text({"CreateMacID"}, kMacIDWidth)
      .Text({"ProcessDate"}, kDateWidth)
      .Text({"ProcessTime"}, kTimeWidth)
      .Text({"ProcessUser"}, kUserWidth)
      .Text({"ProcessMacID"}, kMacIDWidth)  // the claim token while claimed
      .Text({"ReturnMsg"}, kReturnMsgWidth);
  return t;
}

// ProcessDate in the key serves the freeing of old claims and the health
// figures, which read today's finished rows of a store among all it ever
// finished.
Table SvrHQTrig() {
  return TriggerTable("SvrHQTrig").Index({"CO", "Branch", "Status", "ProcessDate"}).Build();
}

Table SvrTrig() {
  return TriggerTable("SvrTrig")
      .Index({"CO", "Branch", "Status"})
      .Int({"RetryCnt"})
      .Memo({"APIRequest", "APIResponse"})
      .Text({"SAPRetnCode"}, kCodeWidth)
      .Text({"SAPRetnMsg"}, 1024)
      .Text({"SAPKey"}, kNameWidth)
      .Build();
}

Table SvrHQTrigAudit() {
  return TableBuilder("SvrHQTrigAudit", kDb)
      .Int({"TrigRecID"})
      .Text({"OldStatus", "NewStatus"}, kFlagWidth)
      .Text({"OldReturnMsg"}, 1024)
      .Text({"RetryUser"}, kUserWidth)
      .Text({"RetryDate"}, kDateWidth)
      .Text({"RetryTime"}, kTimeWidth)
      .Text({"RetryMacID"}, kMacIDWidth)
      .Index({"TrigRecID"})
      .Build();
}

}  // namespace

std::vector<Table> CompanyTriggerTables() { return {SvrHQTrig(), SvrTrig(), SvrHQTrigAudit()}; }

}  // namespace halhq::schema
