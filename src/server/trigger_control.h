// The trigger queue of a company database (SvrHQTrig): free stale claims,
// claim up to 200 waiting triggers of the logged-in company and branch with a
// random token, read them back in RecID order, dispatch each to the handler of
// its type and write its final status ("9" done, "2" failed) and message.
//
// Several servers may work one company database: a claim marks its rows with
// its own token, only rows still waiting ("0") are taken, and each server
// reads back only its own rows. Claims older than fifteen minutes (same
// server date) or from an earlier date are freed for a new claim, even while
// their server still works them; so every status write is fenced by the claim
// token (core/trigger_status.h): a trigger whose claim was taken over commits
// nothing and is left to its new owner, and the log says so. POSINF rows
// belong to the Infinity step and are never touched here.
#ifndef HALHQ_SERVER_TRIGGER_CONTROL_H_
#define HALHQ_SERVER_TRIGGER_CONTROL_H_

#include <string>

#include "core/session.h"
#include "core/trigger_status.h"
#include "server/trigger_handlers.h"

namespace halhq {

inline constexpr int kTriggersPerClaim = 200;

// One pass of the queue for session.ctx.CO / Branch. Logs what it does;
// errors are logged or reported and never thrown.
void hq_ClaimTriggers(Session& session, const TriggerHandlers& handlers);
inline void hq_ClaimTriggers(Session& session) {
  hq_ClaimTriggers(session, DefaultTriggerHandlers());
}

// Copies the read rows into the TriggerGrid (always true).
bool hq_LoadTriggerGrid(Session& session, const db::ResultSet& rows);

// Runs the handlers for every row of the TriggerGrid. With env.GroupCommit
// above 1, consecutive triggers that may share a transaction
// (JoinsCommitGroup) do so, up to that many (server/commit_group.h); any
// other trigger commits the open group before it runs. Stops early when the
// database became unreachable or a stop was requested
// (session.stop_requested), leaving the rest claimed for hq_ClaimTriggers to
// release. Calls session.Heartbeat() before each trigger; the lines of a
// trigger carry its type and RecID (core/log.h), a failed one's message is a
// warning.
void hq_DispatchTriggers(Session& session, const TriggerHandlers& handlers);

// Writes the final status and the message (cut to 1024 characters) of one
// trigger in a batch of its own, fenced by session.trig.ClaimToken; the
// result of the batch. When the claim is no longer this server's nothing is
// written and the claim-lost line is logged.
bool hq_SetTriggerStatus(Session& session, const std::string& status,
                         const std::string& message, long long rec_id);

}  // namespace halhq

#endif  // HALHQ_SERVER_TRIGGER_CONTROL_H_
