// The statements that write a trigger's final status and message back to its
// SvrHQTrig row, fenced by the claim, and the form a handler uses to put them
// into its own batch.
//
// A handler that commits postings appends the "done" statements to the batch
// of its postings, so the postings and the status "9" commit together: a crash
// after the commit can never leave posted work waiting to be posted again.
//
//   AddSQL(session.batch, ... postings ...);
//   AddTriggerDoneSQL(session);                  // same batch, same transaction
//   if (!hal_ExecSQL(session, 1)) { ...fail the trigger... }
//
// The fence. A claim older than fifteen minutes, or of an earlier day, is
// freed by any server, and another may claim the row while this one still
// works it. So the status is written only where the row is still "P" under
// this server's claim token (session.trig.ClaimToken), and a check after the
// write ends the batch with an error when the write found no such row: the
// whole batch, postings included, rolls back and the row is left to the
// server that holds it now. ExecTriggerBatch (core/trigger_batch.h) and the
// dispatcher's own status write (hq_SetTriggerStatus) tell a lost claim from
// other failures with ClaimHeld.
#ifndef HALHQ_CORE_TRIGGER_STATUS_H_
#define HALHQ_CORE_TRIGGER_STATUS_H_

#include <string>

#include "core/session.h"

namespace halhq {

// The width of SvrHQTrig.ReturnMsg (the schema declares the column with it);
// longer messages are cut to it.
inline constexpr size_t kReturnMsgWidth = 1024;

// Appends to session.batch the fenced status write of trigger `rec_id`:
// "UPDATE SvrHQTrig SET [Status] = ..., [ReturnMsg] = ..., [ProcessDate] =
// <server date>, [ProcessTime] = <now>, [ProcessUser] = 'HQSERVER' WHERE
// [RecID] = ... AND [Status] = 'P' AND [ProcessMacID] = <claim token>", then
// the check that fails the batch with ClaimLostMessage when that write found
// no row. Throws db::DbError when the server date cannot be read (reported by
// ServerDate); the batch is then as it was.
void AddTriggerStatusSQL(Session& session, const std::string& status,
                         const std::string& message, long long rec_id);

// Appends to session.batch the statements that send trigger `rec_id` back
// to waiting after a transient error: an audit row in SvrHQTrigAudit (old
// status "P", new status "0", `message`, user "HQSERVER", the server date,
// now and this machine) and "UPDATE SvrHQTrig SET [Status] = '0',
// [ReturnMsg] = ..." both only where the row is still "P" under this
// server's claim token. A row that is no longer this server's is left alone
// (no check fails the batch: there is nothing of the trigger's to roll
// back). Throws db::DbError when the server date cannot be read.
void AddTriggerRequeueSQL(Session& session, const std::string& message, long long rec_id);

// Appends to session.batch a write that renews this server's claim on the
// trigger being dispatched (its ProcessDate and ProcessTime move to now, the
// row stays "P") and the same check as above, for a handler that commits part
// of its work before the batch that carries its final status: that part too
// commits only while the claim is still this server's. Throws db::DbError
// when the server date cannot be read; the batch is then as it was.
void AddClaimRenewalSQL(Session& session);

// Appends the status "9" statements of the trigger being dispatched (its
// DoneMessage) to session.batch and marks the trigger StatusWritten. False,
// with the reason in session.trig.ReturnMsg, when they cannot be built.
bool AddTriggerDoneSQL(Session& session);

// True while trigger `rec_id` is still "P" under this server's claim token.
// Read after a failed batch to tell a lost claim from other failures; a read
// that fails answers true (nothing shows that the claim is gone).
bool ClaimHeld(Session& session, long long rec_id);

// "[HQ-CLAIM-001] Claim Lost: SvrHQTrig 7 is no longer held by claim 1234567;
// nothing was committed and the trigger is left to the server that holds it".
std::string ClaimLostMessage(const Session& session, long long rec_id);

}  // namespace halhq

#endif  // HALHQ_CORE_TRIGGER_STATUS_H_
