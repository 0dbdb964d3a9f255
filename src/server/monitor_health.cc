/*
 * Turns one copied snapshot of the cycle figures into the health answer. The stores' rows fill the
 * body, while the status code depends only on how long ago the cycles last made progress.
 */
#include "server/monitor_health.h"

#include <vector>

#include "server/health_report.h"

namespace halhq {

HealthAnswer MonitorHealth(const MonitorSnapshot& s,
                           std::chrono::steady_clock::time_point now,
                           const LocalTime& local_now,
                           const nlohmann::json& server) {
  std::vector<StoreHealth> rows;
  for (const StoreFigures& f : s.stores) rows.push_back(f.health);
  HealthAnswer answer;
  answer.body = HealthJson(rows, s.limits, local_now);
  answer.body["server"] = server;
  // An interval of 60 s and a last cycle of 15 s allow 2 * 60 + 15 = 135 s without progress.
  const double allowed = 2.0 * s.interval_seconds + s.last_cycle_seconds;
  nlohmann::json cycle = {{"cycles", s.cycles},
                          {"interval_seconds", s.interval_seconds},
                          {"allowed_seconds", allowed}};
  // last_progress means nothing before a first cycle has ended, so this returns before using it;
  // status keeps its default 503.
  if (s.cycles == 0) {
    answer.body["status"] = "starting";
    answer.body["cycle"] = cycle;
    return answer;
  }
  const double since =
      std::chrono::duration<double>(now - s.last_progress).count();
  cycle["last_end"] =
      DateText(s.last_cycle_end) + " " + TimeText(s.last_cycle_end);
  cycle["duration_seconds"] = s.last_cycle_seconds;
  cycle["seconds_since_progress"] = since;
  answer.body["cycle"] = cycle;
  const bool fresh = since <= allowed;
  answer.body["status"] = fresh ? "ok" : "stale";
  answer.status = fresh ? 200 : 503;
  return answer;
}

}  // namespace halhq
