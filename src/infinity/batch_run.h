// The Infinity step of a service: once per processing cycle, for a company
// whose parameter CO 93 is "Y", today's sales documents get their POSINF
// triggers (at the service's run in each cycle, and hourly), and after a
// pause the ten oldest pending POSINF triggers of the service are sent to the
// loyalty platform as one transaction batch. Every trigger of the batch ends
// "9" ("Successfully Processed!") or "5" with the reason; a failed send leaves
// one SysInfinityLogs row. A failed batch's triggers are not sent again; the
// next cycle goes on with the next pending ones. An accepted batch whose
// status cannot be written is not sent again either: its triggers are marked
// done at the next run, before anything else is sent (infinity/accepted_batch.h).
//
//   Verifying Infinity Rewards Trigger Records...
//   Preparing service to read Infinity Rewards transactions...Please Wait!
//   Reading Infinity Transaction Triggers for: [01 - 001]
//   <- 3 records to process
//   -> Fetching Documents for Transaction Batch
//   -> Committing JSON Payload to Infinity Platform: https://rewards.example.com/api
//
// The pause lasts the run interval, at least `min_pause_seconds`, and keeps
// the window's events running; a stop requested during it (Stop, SIGTERM,
// closing the window) ends it at once and leaves the batch for a later run.
#ifndef HALHQ_INFINITY_BATCH_RUN_H_
#define HALHQ_INFINITY_BATCH_RUN_H_

#include "core/server_fields.h"
#include "core/session.h"
#include "infinity/infinity_api.h"

namespace halhq {

struct InfinitySettings {
  int min_pause_seconds = 30;
  int second_ms = 1000;  // the length of one second of the pause; tests shorten it
  InfinityTimeouts timeouts;
};

// The step for the service selected in session.ctx (ServiceCO,
// ServiceBranch), with from `fields` the interval sInterval, the stop flag
// lStopProcesses and the last verification InfinityVerifyTime /
// InfinityVerifyService; a stop requested of a worker (session.stop_requested)
// ends the pause too. Reports its failures itself; throws nothing but
// what the server date read raises (db::DbError, already reported).
void Prepare_InfinityRun(Session& session, ServerFields& fields, const InfinitySettings& settings);

// Reads the pending triggers and sends one batch: the part of the step after
// the pause.
void InfinityTimerTimer(Session& session, const InfinitySettings& settings);

}  // namespace halhq

#endif  // HALHQ_INFINITY_BATCH_RUN_H_
