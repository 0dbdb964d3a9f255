#include "core/trigger_batch.h"

#include "core/db/connection.h"
#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/trigger_status.h"

namespace halhq {
namespace {

// The status of a finished trigger.
const std::string kTriggerDone = "9";

// Runs session.batch, which ends with a claim check; on failure tells a lost
// claim from other failures.
bool RunClaimedBatch(Session& session, const std::string& failure_prefix) {
  if (hal_ExecSQL(session, 1)) return true;
  TriggerValues& t = session.trig;
  t.StatusWritten = false;
  t.ClaimLost = !ClaimHeld(session, t.TrigRecID);
  t.ReturnMsg = t.ClaimLost ? ClaimLostMessage(session, t.TrigRecID)
                            : failure_prefix + session.ErrorText;
  return false;
}

}  // namespace

bool ExecTriggerBatch(Session& session, const std::string& failure_prefix) {
  if (!AddTriggerDoneSQL(session)) {
    ClearSQL(session.batch);
    return false;
  }
  if (!RunClaimedBatch(session, failure_prefix)) return false;
  session.trig.TrigStatus = kTriggerDone;
  return true;
}

bool ExecClaimedBatch(Session& session, const std::string& failure_prefix) {
  try {
    AddClaimRenewalSQL(session);
  } catch (const db::DbError& e) {
    ClearSQL(session.batch);
    session.trig.ReturnMsg = failure_prefix + e.what();
    return false;
  }
  return RunClaimedBatch(session, failure_prefix);
}

}  // namespace halhq
