#include "pos/voucher_cashed.h"

#include <string>

#include "core/databases.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/trigger_batch.h"
#include "debtors/offline_till_triggers.h"

namespace halhq {
namespace {

// The voucher's Status; false with the handler's message when it cannot be read.
bool popvca_Read_Voucher(Session& session, const std::string& voucher_no, std::string& status) {
  db::ResultSet rs;
  try {
    rs = CompanyDb(session).Query("SELECT * FROM POSVouchers  WITH (NOLOCK)  WHERE CO = " +
                                  QuotedStr(session.trig.TrigCO) +
                                  " AND VoucherNo = " + QuotedStr(voucher_no));
  } catch (const db::DbError& e) {
    LogLine(session, std::string("[popvca_Read_Voucher]- Error Reading POSVouchers:\r") + e.what());
    session.trig.ReturnMsg =
        std::string("[popvca_Read_Voucher] Error Reading POSVouchers ") + e.what();
    return false;
  }
  if (rs.Empty()) {
    LogLine(session, "[popvca_Read_Voucher]- Voucher NOT FOUND : " + voucher_no);
    session.trig.ReturnMsg = "[popvca_Read_Voucher] Voucher NOT FOUND";
    return false;
  }
  status = Trim(rs.AsString(0, "Status"));
  return true;
}

// The rows for the offline tills go into the batch that writes the trigger's
// status "9": the voucher reaches the tills once, however often the trigger
// is run again. A rejected request or an unreadable till list fails with the
// fan-out's reason.
bool popvca_Share_Voucher(Session& session, const std::string& voucher_no,
                          const std::string& action, const std::string& description) {
  OfflineTillRequest request = otltrig_Init();
  request.CO = session.trig.TrigCO;
  request.Branch = session.trig.TrigBranch;
  request.AllBranches = "N";
  request.SubAccount = action;
  request.Description1 = description;
  request.DocNo = voucher_no;
  if (!otltrig_Generate(session, request)) {
    session.trig.ReturnMsg = request.ErrorText;
    return false;
  }
  return true;
}

}  // namespace

bool popvca_Process(Session& session) {
  const std::string voucher_no = session.trig.TrigDocNo;
  std::string status;
  if (!popvca_Read_Voucher(session, voucher_no, status)) return false;
  ClearSQL(session.batch);
  if (status != "P" &&
      !popvca_Share_Voucher(session, voucher_no, "POSVCA", "Share Unpaid Voucher To ALL Tills")) {
    ClearSQL(session.batch);
    return false;
  }
  return ExecTriggerBatch(session, "[popvca_Share_Voucher] SQL Error on Table: SVRTrig :-");
}

}  // namespace halhq
