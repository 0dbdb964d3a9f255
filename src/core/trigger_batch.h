// How a handler commits its postings: the trigger's final status "9" goes
// into the same batch, fenced by the claim (core/trigger_status.h), so the
// postings and the status commit together, and only while the claim is still
// this server's, or not at all; a refused batch leaves the trigger a message
// that says why.
//
//   AddSQL(session.batch, "UPDATE POSTillMaster SET ...", "NEW");
//   if (!ExecTriggerBatch(session, "[pospay_Update_TillMaster] Error Updating POSTillMaster: "))
//     return false;   // ReturnMsg: "[pospay_...] Error Updating POSTillMaster: <database message>"
#ifndef HALHQ_CORE_TRIGGER_BATCH_H_
#define HALHQ_CORE_TRIGGER_BATCH_H_

#include <string>

#include "core/session.h"

namespace halhq {

// Appends the trigger's fenced done statements (AddTriggerDoneSQL) to
// session.batch and runs the batch with hal_ExecSQL. True: everything
// committed and TrigStatus is "9". False: nothing committed, the batch is
// empty, and ReturnMsg holds either `failure_prefix` followed by the
// database's message (or AddTriggerDoneSQL's reason when the status statement
// could not be built), or, when this server's claim on the trigger is gone,
// ClaimLostMessage with ClaimLost set: the dispatcher then writes no status.
bool ExecTriggerBatch(Session& session, const std::string& failure_prefix);

// For a handler that must commit part of its work before the batch that
// carries its final status: appends AddClaimRenewalSQL to session.batch and
// runs it. The trigger stays "P"; the result and ReturnMsg are as for
// ExecTriggerBatch (a lost claim sets ClaimLost, nothing is committed).
bool ExecClaimedBatch(Session& session, const std::string& failure_prefix);

}  // namespace halhq

#endif  // HALHQ_CORE_TRIGGER_BATCH_H_
