/*
 * Frames one store's part of a cycle and reports on it afterwards. StoreCycleTimer resets the
 * StoreCycle record when it is built and closes it in Finish, so reached, queue_read and error
 * must be filled in between. The summary functions then only read these records: one line per
 * store for the log, and one status line that adds them up.
 */
#include "server/cycle_summary.h"

#include <fmt/format.h>

#include "core/log.h"
#include "core/sql_text.h"
#include "server/store_health.h"

namespace halhq {
namespace {

// A store not processed is an error of the server's; failed triggers are the
// documents' own.
LogPriority SummaryPriority(const StoreCycle& store) {
  // Tested before the failure count, so an unprocessed store that also has failed triggers logs as
  // an error, not a warning.
  if (!store.clean) return LogPriority::kErr;
  return store.failed > 0 ? LogPriority::kWarning : LogPriority::kInfo;
}

}  // namespace

StoreCycleTimer::StoreCycleTimer(StoreCycle& store)
    : store_(store), started_(std::chrono::steady_clock::now()) {
  // These two values must survive the reset: without the copies, a store that fails now would lose
  // its last clean time, and the summary could not tell that it was idle before.
  std::string last_clean = store_.last_clean_cycle;
  const bool idle_before = store_.idle;
  store_ = StoreCycle{};
  store_.last_clean_cycle = last_clean;
  store_.idle_before = idle_before;
}

void StoreCycleTimer::Finish(const Clock& clock) {
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started_;
  store_.seconds = spent.count();
  // An error text alone makes the cycle unclean, even when the queue was read; the earlier
  // last_clean_cycle then stays.
  store_.clean = store_.reached && store_.queue_read && store_.error.empty();
  if (store_.clean) {
    LocalTime now = clock.Now();
    store_.last_clean_cycle = DateText(now) + " " + TimeText(now);
  }
}

std::string StoreSummaryLine(const StoreRow& service, const StoreCycle& store) {
  std::string line = fmt::format("Summary [{}] {} : claimed {}, done {}, failed {}",
                                 service.LocDBDBase, service.DisplayName, store.claimed,
                                 store.done, store.failed);
  if (store.retried > 0) line += fmt::format(", retried {}", store.retried);
  if (store.released > 0) line += fmt::format(", released {}", store.released);
  line += fmt::format(", {:.1f} seconds", store.seconds);
  const std::string reason = IsBlank(store.error) ? "" : ": " + OneLine(store.error);
  // The order picks the ending: unreachable wins even when reached is set, and DATABASE ERROR is
  // left for stores that were reached but not clean.
  if (store.unreachable) return line + " - UNREACHABLE" + reason;
  if (!store.reached) return line + " - NOT PROCESSED" + reason;
  if (!store.clean) return line + " - DATABASE ERROR" + reason;
  return line;
}

std::string CycleStatusLine(const ServerFields& fields, const LocalTime& ended, double seconds) {
  int claimed = 0, done = 0, failed = 0;
  for (const StoreCycle& store : fields.StoreCycles) {
    claimed += store.claimed;
    done += store.done;
    failed += store.failed;
  }
  return fmt::format(
      "Last cycle {}: {} of {} stores processed; claimed {}, done {}, failed {}; {:.1f} seconds",
      TimeText(ended), fields.LastCycle.processed, fields.LastCycle.services, claimed, done,
      failed, seconds);
}

void LogCycleSummary(Session& session, const ServerFields& fields) {
  const std::vector<StoreRow>& rows = fields.grdStores.Rows();
  for (size_t i = 0; i < fields.StoreCycles.size() && i < fields.grdStores.ServiceCount(); ++i) {
    const StoreCycle& store = fields.StoreCycles[i];
    // An idle store's line says nothing new while it stays idle.
    StoreLogScope scope(session, rows[i].LocDBDBase, store.idle && store.idle_before);
    scope.MarkIdle();
    LogLine(session, SummaryPriority(store), StoreSummaryLine(rows[i], store));
  }
}

}  // namespace halhq
