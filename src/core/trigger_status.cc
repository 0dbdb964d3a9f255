#include "core/trigger_status.h"

#include "core/db/connection.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"

namespace halhq {

std::string TriggerStatusSQL(Session& session, const std::string& status,
                             const std::string& message, long long rec_id) {
  return "UPDATE SvrHQTrig SET [Status] = " + QuotedStr(status) +
         ", [ReturnMsg] = " + QuotedStr(Utf8Left(message, kReturnMsgWidth)) +
         ", [ProcessDate] = " + QuotedStr(ServerDate(session)) + ", [ProcessTime] = " +
         QuotedStr(NowTime(session)) + ", [ProcessUser] = 'HQSERVER' WHERE [RecID] = " +
         QuotedStr(IntToStr(rec_id));
}

bool AddTriggerDoneSQL(Session& session) {
  TriggerValues& t = session.trig;
  try {
    AddSQL(session.batch, TriggerStatusSQL(session, "9", t.DoneMessage, t.TrigRecID), "");
  } catch (const db::DbError& e) {
    t.ReturnMsg = std::string("[AddTriggerDoneSQL] ") + e.what();
    return false;
  }
  t.StatusWritten = true;
  return true;
}

}  // namespace halhq
