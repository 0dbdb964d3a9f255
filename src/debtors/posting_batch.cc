#include "debtors/posting_batch.h"

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/trigger_status.h"

namespace halhq {

bool ExecPostingBatch(Session& session, const std::string& code) {
  TriggerValues& t = session.trig;
  if (!AddTriggerDoneSQL(session)) {
    ClearSQL(session.batch);
    return false;
  }
  if (!hal_ExecSQL(session, 1)) {
    t.StatusWritten = false;
    t.ReturnMsg = code + " " + session.ErrorText;
    return false;
  }
  t.TrigStatus = std::string("9");  // a plain literal trips a false -Wrestrict in g++ 12
  return true;
}

}  // namespace halhq
