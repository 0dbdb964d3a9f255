// Sending failed triggers back to the queue, with an audit trail. An operator
// (the status tool's --retry, the window's "Retry failed") picks a store and
// optionally a type and a first failure date; the failed triggers ("2", and
// "5" of the loyalty step) that match go back to waiting ("0"), and for each
// one a row of SvrHQTrigAudit keeps its RecID, its status and message before,
// who, when and from which machine. A trigger that is waiting, claimed or
// done is never touched.
//
//   std::vector<FailedTrigger> found = FindFailedTriggers(conn, {"01", "001", "POSCSH", ""});
//   ...show them, ask...
//   RetryFailedTriggers(conn, found, OperatorStamp(clock), &retried, &error);
//
// The audit row of trigger 42 reads: TrigRecID 42, OldStatus "2", NewStatus
// "0", OldReturnMsg "[HQ-POSCSH-003] NO DocHeader Record Found", RetryUser
// "jane", RetryDate "2025/03/02", RetryTime "08:04:09", RetryMacID "HQPC01".
#ifndef HALHQ_SERVER_TRIGGER_RETRY_H_
#define HALHQ_SERVER_TRIGGER_RETRY_H_

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/connection.h"

namespace halhq {

struct RetryRequest {
  std::string co, branch;  // the store's company and branch
  std::string txtp;        // blank: every type
  std::string since;       // "yyyy/mm/dd": failed (ProcessDate) on or after it; blank: any date
  long long rec_id = 0;    // one trigger by its number; 0: any
  int latest = 0;          // > 0: only the latest this many (highest RecIDs); 0: all
};

struct FailedTrigger {
  long long rec_id = 0;
  std::string status, txtp, doc_no, failed_at, message;
};

// Who retries: the operator's log-in name, the local date and time, the machine.
struct RetryStamp {
  std::string user, date, time, mac_id;
};

// One trigger on one line, as the status tool and the window list them:
//   RecID 4  status 2  POSCSH  INV003  failed 2025/03/02 08:01:10  [HQ-POSCSH-003] NO ...
std::string FailedTriggerLine(const FailedTrigger& trigger);

// The stamp of the operator running this process, at `clock`'s time.
RetryStamp OperatorStamp(const Clock& clock);

// True when `since` is blank or a date "yyyy/mm/dd".
bool ValidRetrySince(const std::string& since);

// The failed triggers the request matches, in RecID order. Throws db::DbError.
std::vector<FailedTrigger> FindFailedTriggers(db::Connection& conn, const RetryRequest& request);

// One transaction: each of `triggers` that is still failed gets its audit row
// and goes back to "0" with its message cleared (the audit row keeps it);
// *retried counts them. A trigger that changed status since it was found is
// left alone. False on a database error: everything is rolled back and
// *error holds the database's message.
bool RetryFailedTriggers(db::Connection& conn, const std::vector<FailedTrigger>& triggers,
                         const RetryStamp& stamp, int* retried, std::string* error);

}  // namespace halhq

#endif  // HALHQ_SERVER_TRIGGER_RETRY_H_
