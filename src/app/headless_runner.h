// The server without a window, for machines without a display and for
// service managers: the same start-up and cycle as the window, driven by a
// plain loop. It starts processing at once; SIGTERM or SIGINT stops it after
// the running cycle (a signal between cycles ends it without another).
// SIGHUP reads the configuration and the service list again before the next
// cycle (server/service_reload.h). Under systemd it tells the service
// manager it is ready, the last cycle's summary, and its heartbeat between
// documents and stores (systemd_notify.h).
// With [Reconcile] At= set, the first cycle after that time each day is
// followed by the reconciliation of the day before, logged per store, with
// an alert to the [Alerts] webhook for each store that has differences.
#ifndef HALHQ_APP_HEADLESS_RUNNER_H_
#define HALHQ_APP_HEADLESS_RUNNER_H_

#include <ostream>

#include "core/clock.h"
#include "server/cycle.h"
#include "server/startup.h"

namespace halhq::app {

// Runs until stopped, or for one cycle with `once`. Returns the exit status
// (exit_status.h): with `once` kExitOk only when every service was
// processed and no trigger failed, kExitTriggersFailed and
// kExitServiceNotProcessed (added when both) otherwise; kExitConfig when the configuration file could not be read.
// Log lines go to `out` and the day's log file; with `journal` (`out` is the
// journal's stream, journal_line.h) to the journal instead of `out`.
int RunHeadless(const StartOptions& options, bool once, std::ostream& out, Clock& clock,
                CycleSteps steps = {}, bool journal = false);

}  // namespace halhq::app

#endif  // HALHQ_APP_HEADLESS_RUNNER_H_
