/*
 * Moves a cash-back's amounts between two running totals of a till. poscbk_Process first reads the
 * document named by the session's trigger values, then compares its date with the server's, and
 * only then changes the till through the session's SQL batch. The reads go to the company's
 * database and both must find a row before anything is written. Failures of the reads pass through
 * Fail, which keeps the log and the trigger's message alike.
 */
#include "pos/cashbacks.h"

#include <string>

#include "core/databases.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/trigger_batch.h"

namespace halhq {
namespace {

struct CashbackDocument {
  std::string TranDate, SourceBranch, TillNo;
  double Cash = 0, CreditCards = 0;
};

// Header and payments are looked up by the same key, so one text serves both tables.
std::string DocumentQuery(const Session& session, const std::string& table) {
  const TriggerValues& t = session.trig;
  return "SELECT * FROM " + table + " WITH (NOLOCK) WHERE [CO] = " + QuotedStr(session.ctx.CO) +
         "   AND [SourceBranch] = " + QuotedStr(t.TrigBranch) +
         "   AND [TxTp] = " + QuotedStr(t.TrigTxTp) + "   AND [DocNo] = " + QuotedStr(t.TrigDocNo);
}

// Every failure is logged with the text it leaves as the trigger's message.
bool Fail(Session& session, const std::string& message) {
  LogLine(session, message);
  session.trig.ReturnMsg = message;
  return false;
}

bool poscbk_Read_Document(Session& session, CashbackDocument& doc) {
  db::ResultSet header;
  try {
    header = CompanyDb(session).Query(DocumentQuery(session, "DOCHeader"));
  } catch (const db::DbError& e) {
    return Fail(session, std::string("[HQ-POSCBK-002] Error Reading DOCHEADER:\r") + e.what());
  }
  if (header.Empty()) return Fail(session, "[HQ-POSCBK-001] NO DocHeader Record Found");
  doc.TranDate = header.AsString(0, "TranDate");
  doc.SourceBranch = header.AsString(0, "SourceBranch");
  doc.TillNo = header.AsString(0, "TillNo");
  doc.Cash = header.AsDouble(0, "Cash");
  doc.CreditCards = header.AsDouble(0, "CreditCards");

  // Only the presence of a payment row is checked. The amounts posted to the till come from the
  // header.
  db::ResultSet payments;
  try {
    payments = CompanyDb(session).Query(DocumentQuery(session, "DOCPayments"));
  } catch (const db::DbError& e) {
    return Fail(session,
                std::string("[HQ-POSCBK-004] SQL Error Reading DOCPayments: \r") + e.what());
  }
  if (payments.Empty()) return Fail(session, "[HQ-POSCBK-003] NO DocPayment Record Found");
  return true;
}

bool poscbk_Update_TillMaster(Session& session, const CashbackDocument& doc) {
  // The totals are changed relative to what the row holds at that moment, so no earlier read of
  // the till is needed. DTOStampSet supplies further assignments and therefore follows a comma.
  AddSQL(session.batch,
         "UPDATE POSTillMaster SET [Cash] = [Cash] - " + QuotedStr(FloatToStr(doc.Cash)) +
             ",[CreditCards] = [CreditCards] + " + QuotedStr(FloatToStr(doc.CreditCards)) + "," +
             DTOStampSet(session) + " WHERE [CO] = " + QuotedStr(session.ctx.CO) +
             "   AND [Branch] = " + QuotedStr(doc.SourceBranch) +
             "   AND [TillNo] = " + QuotedStr(doc.TillNo),
         "NEW");
  return ExecTriggerBatch(session, "[poscbk_Update_TillMaster] Error Updating POSTillMaster: ");
}

}  // namespace

bool poscbk_Process(Session& session) {
  CashbackDocument doc;
  if (!poscbk_Read_Document(session, doc)) return false;
  // Dates are compared as text, so both must be written alike. The test comes after the reads: an
  // old document without payments still fails instead of being acknowledged.
  if (doc.TranDate != ServerDate(session)) {
    // No batch runs on this path, so the finished status is set directly in the trigger values.
    session.trig.TrigStatus = "9";
    return true;
  }
  return poscbk_Update_TillMaster(session, doc);
}

}  // namespace halhq
