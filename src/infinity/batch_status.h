// The final status of the POSINF triggers of one Infinity batch, written to
// every trigger in one transaction:
//
//   UPDATE SvrHQTrig SET [Status] = '9', [ReturnMsg] = 'Successfully
//   Processed!', [ProcessDate] = '2025/03/02', [ProcessTime] = '08:04:09',
//   [ProcessUser] = 'HQServer', [ProcessMacID] = 'TILLPC' WHERE [RecID] = '12'
//
// The message is cut to the column without splitting a character.
#ifndef HALHQ_INFINITY_BATCH_STATUS_H_
#define HALHQ_INFINITY_BATCH_STATUS_H_

#include <string>
#include <vector>

#include "core/db/result_set.h"
#include "core/session.h"

namespace halhq {

// The RecIDs of the rows of a trigger read.
std::vector<std::string> TriggerRecIDs(const db::ResultSet& triggers);

// Writes `status` and `message` to the triggers `rec_ids`; `condition` (for
// example " AND [Status] = '0'") is added to each WHERE. False when the
// status is blank or the batch failed (hal_ExecSQL has reported it and left
// the database's message in ErrorText). Throws db::DbError when the server
// date cannot be read (ServerDate has reported it).
bool Update_InfinityTriggerStatus(Session& session, const std::vector<std::string>& rec_ids,
                                  const std::string& status, const std::string& message,
                                  const std::string& condition = "");

}  // namespace halhq

#endif  // HALHQ_INFINITY_BATCH_STATUS_H_
