/*
 * Brings one created or changed debtor into DEBMaster and passes the trigger on to the other
 * branches. Both steps only add text to session.batch, which ExecTriggerBatch runs at the end, so
 * the source row has to be read before anything is queued. A deletion leaves for its own path at
 * once, but uses the same key condition and the same SvrTrig writer as an update.
 */
#include "debtors/debtor_master.h"

#include "core/databases.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "debtors/debtor_master_columns.h"
#include "core/trigger_batch.h"
#include "writers/insert_statement.h"
#include "writers/svr_trig.h"

namespace halhq {
namespace {

// Column i takes source.values[i], so the source row must be filled in the order of
// kDebtorMasterColumns. The values are joined as they stand because they already are quoted
// literals.
std::string UpdateSQL(const Session& session, const SourceDebtor& source) {
  std::string set;
  for (size_t i = 0; i < kDebtorMasterColumnCount; ++i) {
    if (i > 0) set += ", ";
    set += std::string("[") + kDebtorMasterColumns[i].name + "] = " + source.values[i];
  }
  return "UPDATE DEBMaster SET " + set + " WHERE " + sud_DebtorKey(session);
}

std::string InsertSQL(const SourceDebtor& source) {
  InsertStatement row("DEBMaster");
  row.AddText("CO", source.CO);
  row.AddText("Branch", source.Branch);
  row.AddText("Account", source.Account);
  for (size_t i = 0; i < kDebtorMasterColumnCount; ++i) {
    row.Add(kDebtorMasterColumns[i].name, source.values[i]);
  }
  return row.Text();
}

// The writer set up for one fan-out of the trigger being handled.
void FillSvrTrig(Session& session, TSvrTrig& writer, const std::string& tx_tp,
                 const std::string& all_branches, const std::string& exclude_branch) {
  const TriggerValues& t = session.trig;
  writer.Prepare();
  writer.AllBranches = all_branches;
  writer.ExcludeBranch = exclude_branch;
  writer.CO = t.TrigCO;
  writer.Branch = t.TrigBranch;
  writer.TxTp = tx_tp;
  writer.StockCode = t.TrigStockCode;
  writer.LinkCode = t.TrigLinkCode;
  writer.Description1 = t.TrigDescription1;
  writer.PriceCode = t.TrigPriceCode;
  writer.Account = t.TrigAccount;
  writer.SubAccount = t.TrigSubAccount;
  writer.DocNo = t.TrigDocNo;
  writer.Text1 = t.TrigText1;
  writer.Text2 = t.TrigText2;
  writer.Text3 = t.TrigText3;
  writer.CreateDate = ServerDate(session);
  writer.CreateTime = NowTime(session);
  writer.CreateUser = session.ctx.UserCode;
  writer.CreateMacID = session.env.MacID;
}

}  // namespace

std::string sud_DebtorKey(const Session& session) {
  return "CO = " + QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(session.ctx.SHDEB) +
         " AND Account = " + QuotedStr(session.trig.TrigAccount);
}

bool sud_Process_DebMaster(Session& session) {
  TriggerValues& t = session.trig;
  // The deletion path works from the trigger's key alone, so it must branch off before the read
  // that fails on a missing source row.
  if (t.TrigTxTp == "DEBMSD") return sud_Delete_Debtor(session);
  SourceDebtor source;
  if (!sud_ReadSourceRec(session, source)) return false;
  // Starts from an empty batch so that no statement left from earlier work commits with this
  // trigger.
  ClearSQL(session.batch);
  sud_Write_DebMaster(session, source);
  if (!sud_Write_SvrTrig(session, t.TrigTxTp, "Y", t.TrigBranch)) {
    // The upsert is already queued here; dropping it keeps a later run of the batch from changing
    // the debtor without its branch triggers.
    ClearSQL(session.batch);
    t.ReturnMsg = "[300003] Error Creating SvrTrig : " + t.ReturnMsg;
    return false;
  }
  return ExecTriggerBatch(session, "[sud_Process_DebMaster] ");
}

bool sud_Write_DebMaster(Session& session, const SourceDebtor& source) {
  // One IF EXISTS statement lets the server choose between update and insert when the batch runs,
  // rather than relying on an earlier read.
  AddSQL(session.batch,
         "IF EXISTS (SELECT RECID FROM DEBMaster WHERE CO = " + QuotedStr(session.ctx.CO) +
             " AND BRANCH = " + QuotedStr(session.ctx.SHDEB) + " AND ACCOUNT = " +
             QuotedStr(session.trig.TrigAccount) + ") " + UpdateSQL(session, source) + " ELSE " +
             InsertSQL(source),
         "");
  return true;
}

bool sud_Write_SvrTrig(Session& session, const std::string& tx_tp,
                       const std::string& all_branches, const std::string& exclude_branch) {
  std::string result;
  try {
    TSvrTrig writer(CompanyDb(session), session.clock);
    FillSvrTrig(session, writer, tx_tp, all_branches, exclude_branch);
    // The writer answers "0" for success and the reason otherwise, so its SQL is added only on "0"
    // and other text ends up in ReturnMsg.
    result = writer.GenerateSQL();
    if (result == "0") AddSQL(session.batch, writer.ReturnSQL(), "");
  } catch (const db::DbError& e) {
    result = e.what();  // no company connection, or no server date
  }
  if (result == "0") return true;
  session.trig.ReturnMsg = result;
  return false;
}

}  // namespace halhq
