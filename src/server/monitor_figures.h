// The figures the monitoring endpoint serves, as the running server's cycles
// publish them: per store the health of its last cycle, counters of the
// triggers it finished by type and status, a histogram of the time spent per
// document, the latest failed triggers of its queue and a chart of its
// waiting triggers and posting lag over the last hours; per server the
// cycles, their duration, the workers and the start time.
//
//   MonitorFigures figures("1.00.01");
//   figures.BeginCycle(services, workers, interval, limits);   // the cycle's
//   thread figures.PublishStore(i, store, now);                       // a
//   worker, after store i figures.EndCycle(cycles, seconds, now); // the
//   cycle's thread MonitorSnapshot s = figures.Snapshot(false); // the
//   endpoint's thread
//
// Nothing here reads a database or waits on one: the workers hand their
// figures over and the endpoint copies them out. Every member is guarded by
// mutex_; a call holds it only to copy values in or out.
#ifndef HALHQ_SERVER_MONITOR_FIGURES_H_
#define HALHQ_SERVER_MONITOR_FIGURES_H_

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/environment.h"
#include "core/server_fields.h"
#include "core/store_cycle.h"
#include "server/store_health.h"
#include "server/trigger_retry.h"

namespace halhq {

// Upper bounds (seconds) of the posting time histogram's buckets; the last
// bucket, +Inf, is implied.
inline constexpr std::array<double, 14> kPostingBuckets = {
    0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30};

// A cumulative histogram: counts[i] the observations up to kPostingBuckets[i].
struct Histogram {
  std::array<long long, kPostingBuckets.size()> counts{};
  long long count = 0;
  double sum = 0;
  void Observe(double seconds);
};

// One point of a store's chart: the largest figures seen in one minute.
struct ChartPoint {
  long long minute = 0;  // Unix time of the minute's start
  int waiting = 0;
  long long lag_seconds = 0;  // age of the oldest waiting trigger
};

// The chart keeps one point a minute for this many minutes.
inline constexpr size_t kChartMinutes = 6 * 60;

// The failed triggers of a store's queue, the latest this many.
inline constexpr int kFailedTriggersKept = 50;

struct StoreFigures {
  StoreHealth health;      // as the last cycle left it (HealthFromCycle)
  bool published = false;  // a cycle has worked or passed it since the start
  bool up = false;         // reached and logged into at the last cycle
  long long last_clean_unix =
      0;  // Unix time of the last clean cycle; 0: none yet
  // Triggers finished since the start, by (type, status "9"/"2").
  std::map<std::pair<std::string, std::string>, long long> finished;
  Histogram posting;  // seconds per document finished "9"
  // The latest failed triggers ("2", "5") of the queue, in RecID order, and
  // the queue figures they were read for (read again when these change).
  std::vector<FailedTrigger> failed;
  bool failed_read = false;
  QueueFigures failed_read_for;
  std::deque<ChartPoint> chart;  // oldest first, at most kChartMinutes points
};

struct MonitorSnapshot {
  std::string version;
  long long start_unix = 0;  // when the figures began: the server's start
  long long cycles = 0;      // cycles ended since the start
  double last_cycle_seconds = 0;
  long long last_cycle_end_unix = 0;
  LocalTime last_cycle_end;  // by the session's clock
  // When the last cycle ended, or a store of the running cycle was done,
  // whichever came later, by the steady clock; meaningful once cycles > 0.
  std::chrono::steady_clock::time_point last_progress;
  int workers = 0;
  int interval_seconds = 0;
  AlertSettings limits;
  std::vector<StoreFigures> stores;  // in the order of the service list
};

class MonitorFigures {
 public:
  explicit MonitorFigures(std::string version);
  MonitorFigures(const MonitorFigures&) = delete;
  MonitorFigures& operator=(const MonitorFigures&) = delete;

  // Before the cycle's stores are worked: the services of the list (a store
  // keeps its figures while its company, branch and database stay), the
  // workers, the run interval and the [Alerts] limits.
  void BeginCycle(const std::vector<StoreRow>& services, int workers,
                  int interval_seconds, const AlertSettings& limits);
  // After store `index` was worked (any worker's thread): its figures.
  void PublishStore(int index, const StoreCycle& store, const LocalTime& now);
  // After the cycle: the stores it left unworked (stopping) and its duration.
  void EndCycle(const std::vector<StoreCycle>& cycles, double seconds,
                const LocalTime& now);

  // True when the failed triggers of store `index` were read for figures
  // other than `queue` (or never): the worker should read them again.
  bool FailedTriggersStale(int index, const QueueFigures& queue) const;
  void PublishFailedTriggers(int index, const QueueFigures& queue,
                             std::vector<FailedTrigger> failed);

  // A copy of the figures; with `details` the failed triggers and the charts
  // too (the status page), without them the counters only (metrics, health).
  MonitorSnapshot Snapshot(bool details) const;

 private:
  void Publish(int index, const StoreCycle& store, const LocalTime& now);

  mutable std::mutex mutex_;
  MonitorSnapshot figures_;         // guarded by mutex_
  std::vector<StoreRow> services_;  // guarded by mutex_; as figures_.stores
  std::vector<bool> worked_;  // guarded by mutex_; published in this cycle
};

}  // namespace halhq

#endif  // HALHQ_SERVER_MONITOR_FIGURES_H_
