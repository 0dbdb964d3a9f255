// One processing cycle: a pass over the services of the Stores grid. For
// each service it connects the store's company database, logs in as the
// server user, claims and dispatches the waiting triggers, runs the Infinity
// step when the company has it switched on, and disconnects. A service that
// cannot be reached, cannot log in or fails unexpectedly is logged and
// skipped; the cycle goes on with the next one.
//
//   ------->> Processing Server: 1 of 2
//   DataUHAL.HalcyonConnect - Failed to connect to database [store1.db]. Reason: ...
//   ------->> Processing Server: 2 of 2
//   Store : [store2.db] Main Street
//   ------->> Processing Server: 2 / 2 ... DONE
//
//   Summary [gone.db] Main Street : claimed 0, done 0, failed 0, 0.0 seconds - NOT PROCESSED
//   Summary [store2.db] Harbour : claimed 3, done 2, failed 1, 0.4 seconds
#ifndef HALHQ_SERVER_CYCLE_H_
#define HALHQ_SERVER_CYCLE_H_

#include <functional>

#include "context/login.h"
#include "core/server_fields.h"
#include "core/session.h"
#include "infinity/batch_run.h"
#include "server/store_workers.h"
#include "server/trigger_control.h"

namespace halhq {

class MonitorFigures;

// The steps of a service that belong to other parts of the server. Tests
// put their own in place (the Infinity step with a short pause, for one).
struct CycleSteps {
  std::function<bool(Session&)> LogIn = sli_LogIn;
  std::function<void(Session&)> ClaimTriggers = [](Session& s) { hq_ClaimTriggers(s); };
  std::function<void(Session&, ServerFields&)> PrepareInfinityRun =
      [](Session& s, ServerFields& f) { Prepare_InfinityRun(s, f, InfinitySettings{}); };
  // The monitoring endpoint's figures, which the cycle publishes after each
  // store and at its end (server/monitor_figures.h); null when the endpoint
  // is off. Not owned.
  MonitorFigures* monitor = nullptr;
};

// Processes every service of fields.grdStores, by `workers`
// (server/store_workers.h: in grid order, or several at once by
// [System] Workers), leaves the counts in fields.LastCycle and each store's
// figures in fields.StoreCycles, and ends with one summary line per store in
// grid order (cycle_summary.h). A store left unworked by a stop says so in
// its figures. Company connections are kept for the next cycle in the
// sessions that worked them. Each store's lines carry its database as their
// scope and wait for its outcome (core/log.h): those of a store that had
// nothing to claim go to the window only, unless [Logs] IdleLines=Y.
// session.Heartbeat() is called after each store. Always true.
bool Process_Services(Session& session, ServerFields& fields, const CycleSteps& steps,
                      StoreWorkers& workers);
// The same with workers made for this one cycle (their connections close at
// its end; the caller's own session keeps its).
bool Process_Services(Session& session, ServerFields& fields, const CycleSteps& steps);

}  // namespace halhq

#endif  // HALHQ_SERVER_CYCLE_H_
