/*
 * Adds a signed pay-out amount to a running total of the till. pospay_Process takes the till,
 * document, date and type from the session's trigger values, while the amount comes from the
 * stored pay-out row. That row must be found first; then the date decides between a plain
 * acknowledgement and an update run through the session's SQL batch.
 */
#include "pos/payouts.h"

#include <string>

#include "core/databases.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/trigger_batch.h"

namespace halhq {
namespace {

// Sets the amount only when it returns true.
bool pospay_Read_Data(Session& session, const std::string& till_no, double& amount) {
  const TriggerValues& t = session.trig;
  db::ResultSet rs;
  try {
    rs = CompanyDb(session).Query(
        "SELECT * FROM POSPayOuts WITH (NOLOCK)  WHERE CO = " + QuotedStr(session.ctx.CO) +
        " AND Branch = " + QuotedStr(t.TrigBranch) + " AND TillNo = " + QuotedStr(till_no) +
        " AND DocNo = " + QuotedStr(t.TrigDocNo));
  } catch (const db::DbError& e) {
    LogLine(session, std::string("[pospay_Read_Data]- Error Reading POSPayOuts:\r") + e.what());
    session.trig.ReturnMsg = std::string("[pospay_Read_Data] Error Reading POSPayOuts ") + e.what();
    return false;
  }
  if (rs.Empty()) {
    LogLine(session, "[pospay_Read_Data]- Source Data NOT FOUND");
    session.trig.ReturnMsg = "[pospay_Read_Data] Source DATA NOT FOUND";
    return false;
  }
  amount = rs.AsDouble(0, "Amount");
  return true;
}

// POSDSB adds the amount, POSDSR takes it back, POSDBP changes nothing.
double SignedAmount(const std::string& tx_tp, double amount) {
  if (tx_tp == "POSDSB") return amount;
  // Subtracting from 0.0 keeps an amount of 0 a plain zero, where a minus sign would give negative
  // zero. An amount of 120 becomes -120.
  if (tx_tp == "POSDSR") return 0.0 - amount;
  // The update still runs with 0, so such a trigger is finished by the same batch as the others.
  return 0.0;
}

bool pospay_Update_TillMaster(Session& session, const std::string& till_no, double amount) {
  AddSQL(session.batch,
         "UPDATE POSTillMaster SET Payouts = Payouts + " + QuotedStr(FloatToStr(amount)) +
             " WHERE CO = " + QuotedStr(session.ctx.CO) + " AND Branch = " +
             QuotedStr(session.ctx.Branch) + " AND TillNo = " + QuotedStr(till_no),
         "NEW");
  return ExecTriggerBatch(session, "[pospay_Update_TillMaster] Error Updating POSTillMaster: ");
}

}  // namespace

bool pospay_Process(Session& session) {
  const TriggerValues& t = session.trig;
  // Trimmed once here, so the read and the update look for the same till.
  const std::string till_no = Trim(t.TrigStockCode);
  double amount = 0;
  if (!pospay_Read_Data(session, till_no, amount)) return false;
  // The date tested is the trigger's Text1, not a column of the row just read.
  if (t.TrigText1 != ServerDate(session)) {
    session.trig.TrigStatus = "9";
    return true;
  }
  return pospay_Update_TillMaster(session, till_no, SignedAmount(t.TrigTxTp, amount));
}

}  // namespace halhq
