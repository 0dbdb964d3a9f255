#include "server/transient_requeue.h"

#include "core/databases.h"
#include "core/exec_sql.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "core/trigger_status.h"
#include "server/trigger_control.h"

namespace halhq {
namespace {

// The server's requeue rows of the trigger since an operator last sent it
// back (an audit row whose old status is not "P").
int FailuresSoFar(Session& session, long long rec_id) {
  const std::string id = QuotedStr(IntToStr(rec_id));
  db::ResultSet rs = CompanyDb(session).Query(
      "SELECT COUNT(*) AS N FROM SvrHQTrigAudit WITH (NOLOCK) WHERE [TrigRecID] = " + id +
      " AND [OldStatus] = 'P' AND [RecID] > ( SELECT COALESCE(MAX([RecID]), 0) FROM "
      "SvrHQTrigAudit WITH (NOLOCK) WHERE [TrigRecID] = " +
      id + " AND [OldStatus] <> 'P' )");
  return static_cast<int>(rs.AsInt(0, "N"));
}

// One try: count, then fail or send back.
Requeue RequeueOnce(Session& session, const std::string& reason, long long rec_id,
                    std::string* logged) {
  int attempt = 0;
  try {
    attempt = FailuresSoFar(session, rec_id) + 1;
  } catch (const db::DbError& e) {
    LogLine(session, "SvrHQTrig " + IntToStr(rec_id) + " stays claimed: " + e.what());
    return Requeue::kNotWritten;
  }
  if (attempt >= kTransientAttempts) {
    const std::string message = "[HQ-RETRY-002] Failed after " + IntToStr(kTransientAttempts) +
                                " transient database errors in a row: " + reason;
    if (*logged != message) LogLine(session, *logged = message);
    return hq_SetTriggerStatus(session, "2", message, rec_id) ? Requeue::kFailed
                                                              : Requeue::kNotWritten;
  }
  const std::string message = "[HQ-RETRY-001] Transient database error, will be retried (attempt " +
                              IntToStr(attempt) + " of " + IntToStr(kTransientAttempts) +
                              "): " + reason;
  if (*logged != message) LogLine(session, *logged = message);
  ClearSQL(session.batch);
  try {
    AddTriggerRequeueSQL(session, message, rec_id);
  } catch (const db::DbError&) {
    return Requeue::kNotWritten;  // reported by ServerDate
  }
  return hal_ExecSQL(session, 1) ? Requeue::kWaiting : Requeue::kNotWritten;
}

}  // namespace

Requeue RequeueAfterTransientError(Session& session, const std::string& reason, long long rec_id) {
  std::string logged;
  Requeue result = RequeueOnce(session, reason, rec_id, &logged);
  // A connection whose link went with the handler's finds out at its first
  // statement here, and connects again for the next one. Running the
  // requeue again cannot write twice: its writes are fenced by the claim.
  if (result == Requeue::kNotWritten && !session.db.faults.unreachable) {
    result = RequeueOnce(session, reason, rec_id, &logged);
  }
  return result;
}

}  // namespace halhq
