// The statement that writes a trigger's final status and message back to its
// SvrHQTrig row, and the form a handler uses to put it into its own batch.
//
// A handler that commits postings appends the "done" statement to the batch
// of its postings, so the postings and the status "9" commit together: a crash
// after the commit can never leave posted work waiting to be posted again.
//
//   AddSQL(session.batch, ... postings ...);
//   AddTriggerDoneSQL(session);                  // same batch, same transaction
//   if (!hal_ExecSQL(session, 1)) { ...fail the trigger... }
#ifndef HALHQ_CORE_TRIGGER_STATUS_H_
#define HALHQ_CORE_TRIGGER_STATUS_H_

#include <string>

#include "core/session.h"

namespace halhq {

// The width of SvrHQTrig.ReturnMsg (the schema declares the column with it);
// longer messages are cut to it.
inline constexpr size_t kReturnMsgWidth = 1024;

// "UPDATE SvrHQTrig SET [Status] = ..., [ReturnMsg] = ..., [ProcessDate] =
// <server date>, [ProcessTime] = <now>, [ProcessUser] = 'HQSERVER' WHERE
// [RecID] = ...". Throws db::DbError when the server date cannot be read
// (reported by ServerDate).
std::string TriggerStatusSQL(Session& session, const std::string& status,
                             const std::string& message, long long rec_id);

// Appends the status "9" statement of the trigger being dispatched (its
// DoneMessage) to session.batch and marks the trigger StatusWritten. False,
// with the reason in session.trig.ReturnMsg, when the statement cannot be
// built.
bool AddTriggerDoneSQL(Session& session);

}  // namespace halhq

#endif  // HALHQ_CORE_TRIGGER_STATUS_H_
