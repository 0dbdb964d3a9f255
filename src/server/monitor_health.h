// The monitoring endpoint's /health: whether the server's cycles keep
// coming, with the same figures as `halhq-status --json` (health_report.h),
// taken from the last cycle instead of reading the stores again.
//
//   200 {"status": "ok", "time": ..., "healthy": true, "stores": [...],
//   "server": {...},
//        "cycle": {"cycles": 12, "last_end": "2025/03/02 08:04:09",
//        "seconds_since_progress": 3,
//                  "duration_seconds": 0.4, "interval_seconds": 5,
//                  "allowed_seconds": 10.4}}
//   503 the same body with "status": "starting" (no cycle has ended yet) or
//   "stale"
//
// Fresh means: the last cycle ended, or a store of the running one was
// done, at most two run intervals plus the last cycle's duration ago. A
// cycle that works through a backlog store by store stays fresh; one that
// hangs on a database goes stale. "healthy" says, as in halhq-status,
// whether every store was reached and stands within the [Alerts] limits; it
// does not change the status code, which answers only "is the server
// working".
#ifndef HALHQ_SERVER_MONITOR_HEALTH_H_
#define HALHQ_SERVER_MONITOR_HEALTH_H_

#include <chrono>
#include <nlohmann/json.hpp>

#include "core/clock.h"
#include "server/monitor_figures.h"

namespace halhq {

struct HealthAnswer {
  int status = 503;  // 200 or 503
  nlohmann::json body;
};

// `now` is the steady clock's, `local_now` the time the body names; `server`
// the running server's lock-file figures (ServerJson).
HealthAnswer MonitorHealth(const MonitorSnapshot& figures,
                           std::chrono::steady_clock::time_point now,
                           const LocalTime& local_now,
                           const nlohmann::json& server);

}  // namespace halhq

#endif  // HALHQ_SERVER_MONITOR_HEALTH_H_
