#include "core/trigger_batch.h"

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/trigger_status.h"

namespace halhq {
namespace {

// The status of a finished trigger.
const std::string kTriggerDone = "9";

}  // namespace

bool ExecTriggerBatch(Session& session, const std::string& failure_prefix) {
  if (!AddTriggerDoneSQL(session)) {
    ClearSQL(session.batch);
    return false;
  }
  if (!hal_ExecSQL(session, 1)) {
    TriggerValues& t = session.trig;
    t.StatusWritten = false;
    t.ClaimLost = !ClaimHeld(session, t.TrigRecID);
    t.ReturnMsg = t.ClaimLost ? ClaimLostMessage(session, t.TrigRecID)
                              : failure_prefix + session.ErrorText;
    return false;
  }
  session.trig.TrigStatus = kTriggerDone;
  return true;
}

}  // namespace halhq
