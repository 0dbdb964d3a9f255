/*
 * Keeps the monitoring figures that a processing cycle writes and readers copy out. BeginCycle
 * sets up one record per store, PublishStore fills a record when its store is done, EndCycle adds
 * the stores not yet published and the cycle's totals, and Snapshot returns a copy. services_,
 * figures_.stores and worked_ run in parallel, one entry per index, and are replaced together.
 * mutex_ guards them, so a reader sees no half-updated record.
 */
#include "server/monitor_figures.h"

#include <algorithm>
#include <ctime>

namespace halhq {
namespace {

// All four fields must match; a store whose database or host changes counts as new and starts with
// empty figures.
bool SameStore(const StoreRow& a, const StoreRow& b) {
  return a.DefCO == b.DefCO && a.DefBranch == b.DefBranch &&
         a.LocDBDBase == b.LocDBDBase && a.LocDBHost == b.LocDBHost;
}

// The failures a reading of the failed triggers stands for.
bool SameFailures(const QueueFigures& a, const QueueFigures& b) {
  return a.failed == b.failed && a.loyalty_failed == b.loyalty_failed &&
         a.last_failure_time == b.last_failure_time &&
         a.last_failure_message == b.last_failure_message;
}

void AddChartPoint(std::deque<ChartPoint>& chart, long long now_unix,
                   const QueueFigures& q) {
  // Rounds down to the full minute: 125 becomes 120, and so does 170, so both readings share one
  // point.
  const long long minute = now_unix - now_unix % 60;
  const long long lag =
      q.oldest_waiting_seconds > 0 ? q.oldest_waiting_seconds : 0;
  if (!chart.empty() && chart.back().minute == minute) {
    // Several readings within a minute keep the highest value of each figure, so a short peak is
    // not overwritten.
    chart.back().waiting = std::max(chart.back().waiting, q.waiting);
    chart.back().lag_seconds = std::max(chart.back().lag_seconds, lag);
    return;
  }
  chart.push_back({minute, q.waiting, lag});
  // Points kChartMinutes or more minutes older than the new one are dropped, so after a long gap
  // old points go by age even when the size limit is not reached.
  const long long oldest = minute - 60 * static_cast<long long>(kChartMinutes);
  while (chart.size() > kChartMinutes || chart.front().minute <= oldest)
    chart.pop_front();
}

}  // namespace

void Histogram::Observe(double seconds) {
  // There is no break because the buckets are cumulative: one value raises each bucket whose bound
  // is at or above it. A value above the last bound raises only count and sum.
  for (size_t i = 0; i < kPostingBuckets.size(); ++i) {
    if (seconds <= kPostingBuckets[i]) ++counts[i];
  }
  ++count;
  sum += seconds;
}

MonitorFigures::MonitorFigures(std::string version) {
  figures_.version = std::move(version);
  figures_.start_unix = static_cast<long long>(std::time(nullptr));
}

void MonitorFigures::BeginCycle(const std::vector<StoreRow>& services,
                                int workers, int interval_seconds,
                                const AlertSettings& limits) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<StoreFigures> stores(services.size());
  for (size_t i = 0; i < services.size(); ++i) {
    // Figures are matched by store, not by index, so counters and charts survive when rows are
    // added, removed or reordered. A store that left the list loses its figures.
    for (size_t old = 0; old < services_.size(); ++old) {
      if (SameStore(services[i], services_[old])) {
        stores[i] = std::move(figures_.stores[old]);
        break;
      }
    }
    if (!stores[i].published)
      stores[i].health = HealthFromCycle(services[i], StoreCycle{});
  }
  services_ = services;
  figures_.stores = std::move(stores);
  worked_.assign(services.size(), false);
  figures_.workers = workers;
  figures_.interval_seconds = interval_seconds;
  figures_.limits = limits;
}

void MonitorFigures::Publish(int index, const StoreCycle& store,
                             const LocalTime& now) {
  // Expects the caller to hold mutex_, which is not recursive; PublishStore and EndCycle lock it
  // first.
  if (index < 0 || static_cast<size_t>(index) >= figures_.stores.size()) return;
  StoreFigures& f = figures_.stores[index];
  worked_[index] = true;
  f.health = HealthFromCycle(services_[index], store);
  f.published = true;
  f.up = store.reached;
  // With no clean time, or one that cannot be parsed, the earlier last_clean_unix stays.
  if (!store.last_clean_cycle.empty()) {
    LocalTime clean;
    if (ParseDateTime(store.last_clean_cycle, &clean))
      f.last_clean_unix = UnixSeconds(clean);
  }
  // These counts add up over the cycles, so publishing a store twice in one cycle would count its
  // triggers twice. Only status "9" feeds the histogram.
  for (const FinishedTrigger& t : store.finished) {
    ++f.finished[{t.txtp, t.status}];
    if (t.status == "9") f.posting.Observe(t.seconds);
  }
  // Without a queue reading no point is added, which leaves a gap instead of a false zero.
  if (store.queue_read) AddChartPoint(f.chart, UnixSeconds(now), store.queue);
}

void MonitorFigures::PublishStore(int index, const StoreCycle& store,
                                  const LocalTime& now) {
  std::lock_guard<std::mutex> lock(mutex_);
  Publish(index, store, now);
  figures_.last_progress = std::chrono::steady_clock::now();
}

void MonitorFigures::EndCycle(const std::vector<StoreCycle>& cycles,
                              double seconds, const LocalTime& now) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < cycles.size() && i < figures_.stores.size(); ++i) {
    // Skips the stores PublishStore already handled in this cycle; the rest are published here so
    // that their health is current too.
    if (!worked_[i]) Publish(static_cast<int>(i), cycles[i], now);
  }
  ++figures_.cycles;
  figures_.last_cycle_seconds = seconds;
  figures_.last_cycle_end = now;
  figures_.last_cycle_end_unix = static_cast<long long>(std::time(nullptr));
  figures_.last_progress = std::chrono::steady_clock::now();
}

bool MonitorFigures::FailedTriggersStale(int index,
                                         const QueueFigures& queue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= figures_.stores.size())
    return false;
  const StoreFigures& f = figures_.stores[index];
  // True until a first list is stored, then only when the failure figures differ from those the
  // list was read for, which spares reading an unchanged list again.
  return !f.failed_read || !SameFailures(f.failed_read_for, queue);
}

void MonitorFigures::PublishFailedTriggers(int index, const QueueFigures& queue,
                                           std::vector<FailedTrigger> failed) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < 0 || static_cast<size_t>(index) >= figures_.stores.size()) return;
  StoreFigures& f = figures_.stores[index];
  f.failed = std::move(failed);
  f.failed_read = true;
  // Keeps the figures the list was read for, not the store's current ones; if a newer cycle
  // changed the failures meanwhile, FailedTriggersStale sees the difference.
  f.failed_read_for = queue;
}

MonitorSnapshot MonitorFigures::Snapshot(bool details) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (details) return figures_;
  MonitorSnapshot copy;
  copy.version = figures_.version;
  copy.start_unix = figures_.start_unix;
  copy.cycles = figures_.cycles;
  copy.last_cycle_seconds = figures_.last_cycle_seconds;
  copy.last_cycle_end_unix = figures_.last_cycle_end_unix;
  copy.last_cycle_end = figures_.last_cycle_end;
  copy.last_progress = figures_.last_progress;
  copy.workers = figures_.workers;
  copy.interval_seconds = figures_.interval_seconds;
  copy.limits = figures_.limits;
  copy.stores.reserve(figures_.stores.size());
  // The short copy leaves out the chart and the list of failed triggers. A new StoreFigures field
  // must be added here as well if readers without details need it.
  for (const StoreFigures& f : figures_.stores) {
    StoreFigures& s = copy.stores.emplace_back();
    s.health = f.health;
    s.published = f.published;
    s.up = f.up;
    s.last_clean_unix = f.last_clean_unix;
    s.finished = f.finished;
    s.posting = f.posting;
  }
  return copy;
}

}  // namespace halhq
