/*
 * Decides whether a trigger that met a transient database error waits for another try or fails for
 * good. The number of earlier tries is not held in memory but counted from the audit rows, so it
 * survives a restart. Both outcomes are logged before they are written, and the return value tells
 * whether the write succeeded.
 */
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
  // Without a row of another old status the inner query gives 0 and all 'P' rows count. Old
  // statuses P, P, 2, P in RecID order give 1.
  db::ResultSet rs = CompanyDb(session).Query(
      "SELECT COUNT(*) AS N FROM SvrHQTrigAudit WITH (NOLOCK) WHERE [TrigRecID] = " + id +
      " AND [OldStatus] = 'P' AND [RecID] > ( SELECT COALESCE(MAX([RecID]), 0) FROM "
      "SvrHQTrigAudit WITH (NOLOCK) WHERE [TrigRecID] = " +
      id + " AND [OldStatus] <> 'P' )");
  return static_cast<int>(rs.AsInt(0, "N"));
}

}  // namespace

Requeue RequeueAfterTransientError(Session& session, const std::string& reason, long long rec_id) {
  int attempt = 0;
  try {
    attempt = FailuresSoFar(session, rec_id) + 1;
  } catch (const db::DbError& e) {
    LogLine(session, "SvrHQTrig " + IntToStr(rec_id) + " stays claimed: " + e.what());
    return Requeue::kNotWritten;
  }
  // The failure at hand is included: 3 earlier rows make attempt 4, which is retried; 4 make
  // attempt 5, which fails.
  if (attempt >= kTransientAttempts) {
    const std::string message = "[HQ-RETRY-002] Failed after " + IntToStr(kTransientAttempts) +
                                " transient database errors in a row: " + reason;
    LogLine(session, message);
    return hq_SetTriggerStatus(session, "2", message, rec_id) ? Requeue::kFailed
                                                              : Requeue::kNotWritten;
  }
  const std::string message = "[HQ-RETRY-001] Transient database error, will be retried (attempt " +
                              IntToStr(attempt) + " of " + IntToStr(kTransientAttempts) +
                              "): " + reason;
  LogLine(session, message);
  // Statements left in the batch by earlier work must not run along with the requeue.
  ClearSQL(session.batch);
  try {
    AddTriggerRequeueSQL(session, message, rec_id);
  } catch (const db::DbError&) {
    return Requeue::kNotWritten;  // reported by ServerDate
  }
  return hal_ExecSQL(session, 1) ? Requeue::kWaiting : Requeue::kNotWritten;
}

}  // namespace halhq
