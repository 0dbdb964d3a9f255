// The end of every processing cycle: one summary line per store, and per
// store the time of its last clean cycle (connected, logged in, queue read,
// no unexpected error).
//
//   Summary [store1.db] Main Street : claimed 3, done 2, failed 1, 0.4 seconds
//   Summary [gone.db] Harbour : claimed 0, done 0, failed 0, 0.0 seconds - NOT PROCESSED:
//     log-in failed: Password is INVALID
//   Summary [store3.db] Quay : claimed 150, done 30, failed 0, retried 1, 9.2 seconds -
//     UNREACHABLE: The connection was lost and could not be made again ...
//   Summary [store3.db] Quay : claimed 200, done 200, failed 0, released 119, 4.1 seconds
// (one line: a store not processed, unreachable or with a database error ends
// with why; "retried" and "released" appear when not 0).
#ifndef HALHQ_SERVER_CYCLE_SUMMARY_H_
#define HALHQ_SERVER_CYCLE_SUMMARY_H_

#include <chrono>
#include <string>

#include "core/server_fields.h"
#include "core/session.h"
#include "core/store_cycle.h"

namespace halhq {

// Measures one store's part of a cycle: its figures of the previous cycle
// are cleared at construction (the last clean time stays); Finish() records
// the seconds spent and, when the store's cycle was clean, the local time.
// `store` must outlive the timer.
class StoreCycleTimer {
 public:
  explicit StoreCycleTimer(StoreCycle& store);
  StoreCycleTimer(const StoreCycleTimer&) = delete;
  StoreCycleTimer& operator=(const StoreCycleTimer&) = delete;

  void Finish(const Clock& clock);

 private:
  StoreCycle& store_;
  std::chrono::steady_clock::time_point started_;
};

std::string StoreSummaryLine(const StoreRow& service, const StoreCycle& store);

// The cycle in one line, for a service manager's status:
//   "Last cycle 08:04:09: 2 of 2 stores processed; claimed 3, done 2, failed 1; 0.4 seconds"
std::string CycleStatusLine(const ServerFields& fields, const LocalTime& ended, double seconds);

// Logs the summary line of every service of the grid, in grid order: an
// error for a store not processed, a warning when triggers failed. The line
// of a store idle in this cycle and the one before goes to the window only
// (core/log_entry.h), so an idle store's line reaches the log file once
// when it turns idle.
void LogCycleSummary(Session& session, const ServerFields& fields);

}  // namespace halhq

#endif  // HALHQ_SERVER_CYCLE_SUMMARY_H_
