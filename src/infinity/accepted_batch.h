// A batch the loyalty platform accepted is never sent again, even when the
// status "9" of its triggers cannot be written after the platform answered
// (the store's database refused the update or was lost): the platform would
// reward the same sales twice. The triggers' RecIDs are then kept in a small
// file beside the log files, one per service:
//
//   LOGS/InfinityAccepted-01-001-3f9a0c1e5b7d2a64.txt
//   # Infinity batch accepted by the platform, status not written: hq-host
//   store1.db 01/001 1207 1208
//
// At the service's next run, before any trigger is read or sent, the
// remembered triggers that still wait ("0") are marked done ("9",
// "Successfully Processed!") in one transaction and the file is removed.
// While that fails the service sends nothing, since the same triggers would
// go out again. The file's name holds the service's company and branch and a
// hash of its host, database, company and branch, so no two services share a
// file and no name comes from outside the program unchecked.
#ifndef HALHQ_INFINITY_ACCEPTED_BATCH_H_
#define HALHQ_INFINITY_ACCEPTED_BATCH_H_

#include <string>
#include <vector>

#include "core/session.h"

namespace halhq {

// The file of the service: session.ctx.ServiceHost, ServiceDBName,
// ServiceCO and ServiceBranch, in session.env.LogsPath.
std::string AcceptedTriggersFile(const Session& session);

// Adds `rec_ids` to the service's file (the file and its folder are made when
// missing) and syncs it to disk. False when the file cannot be written; the
// log then says that the batch may be sent again.
bool RememberAcceptedTriggers(Session& session, const std::vector<std::string>& rec_ids);

// Marks the service's remembered triggers done and removes the file. True
// when no trigger is remembered any more; false, with a log line saying why,
// when the file cannot be read or the status cannot be written.
bool MarkAcceptedTriggersDone(Session& session);

}  // namespace halhq

#endif  // HALHQ_INFINITY_ACCEPTED_BATCH_H_
