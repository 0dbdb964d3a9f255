// A trigger whose handler failed on a transient database error (a lost link,
// a time-out, a deadlock, a lock wait that ran out: db::DbError::transient())
// is not failed: it goes back to waiting ("0") and is claimed again, oldest
// first, by a later claim. Each time one audit row of SvrHQTrigAudit counts
// the attempt (old status "P"); the fifth transient failure in a row (counted
// since the last time an operator sent it back) fails it "2" with its last
// message, so a fault that never passes still reaches the operator.
//
//   [HQ-RETRY-001] Transient database error, will be retried (attempt 2 of 5):
//   [HQ-POSCSH-005] SQL Error Reading DOCDetails : database is locked
#ifndef HALHQ_SERVER_TRANSIENT_REQUEUE_H_
#define HALHQ_SERVER_TRANSIENT_REQUEUE_H_

#include <string>

#include "core/session.h"

namespace halhq {

inline constexpr int kTransientAttempts = 5;

// What became of the trigger.
enum class Requeue {
  kWaiting,     // back to "0", to be retried
  kFailed,      // the fifth in a row: "2" with its last message
  kNotWritten,  // the database refused or was away: the row stays claimed
                // under this server's token and is freed with its claim
};

// Sends trigger `rec_id` of the claim in session.trig.ClaimToken back to
// waiting, or fails it; `reason` is the handler's message. Logs what it did.
Requeue RequeueAfterTransientError(Session& session, const std::string& reason, long long rec_id);

}  // namespace halhq

#endif  // HALHQ_SERVER_TRANSIENT_REQUEUE_H_
