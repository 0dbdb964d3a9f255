/*
 * Collects the record ids of a trigger read, then stamps those triggers by queuing one UPDATE per
 * id in the session's batch and running the batch once at the end.
 */
#include "infinity/batch_status.h"

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "writers/column_text.h"

namespace halhq {

std::vector<std::string> TriggerRecIDs(const db::ResultSet& triggers) {
  std::vector<std::string> rec_ids;
  for (size_t row = 0; row < triggers.RecordCount(); ++row) {
    rec_ids.push_back(triggers.AsString(row, "RecID"));
  }
  return rec_ids;
}

bool Update_InfinityTriggerStatus(Session& session, const std::vector<std::string>& rec_ids,
                                  const std::string& status, const std::string& message,
                                  const std::string& condition) {
  // Cleared before the status test, so a blank status also leaves no statements of earlier work in
  // the session's batch.
  ClearSQL(session.batch);
  if (IsBlank(status)) return false;
  // Read once ahead of the loop, so every trigger of the batch carries the same date and time.
  const std::string today = ServerDate(session);
  const std::string now = NowTime(session);
  for (const std::string& rec_id : rec_ids) {
    AddSQL(session.batch,
           "UPDATE SvrHQTrig SET [Status] = " + QuotedStr(status) +
               ", [ReturnMsg] = " + ColumnText("SvrHQTrig", "ReturnMsg", message) +
               ", [ProcessDate] = " + QuotedStr(today) + ", [ProcessTime] = " + QuotedStr(now) +
               ", [ProcessUser] = 'HQServer', [ProcessMacID] = " + QuotedStr(session.env.MacID) +
               " WHERE [RecID] = " + QuotedStr(rec_id) + condition,
           "");
  }
  return hal_ExecSQL(session, 1);
}

}  // namespace halhq
