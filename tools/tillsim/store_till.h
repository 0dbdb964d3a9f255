// One store's tills in the till simulator: on its own thread and its own
// connection to the store file, it commits cash sales (DOCHeader, DOCDetails,
// DOCPayments and the waiting SvrHQTrig row, as a till writes them, through
// the demo's SaleRows) on a fixed schedule, and watches its open triggers
// until each reaches a final status.
//
// The lag of a trigger runs from the moment its commit returned (when the
// server can first see it) to the first look that finds it "9" or "2": the
// simulator looks every poll_ms, so a lag is at most poll_ms (and one query)
// too long. The rows' own stamps (CreateTime, ProcessTime) are whole seconds
// of two clocks and too coarse for lags of a second or two.
//
// Document numbers are "<branch>-T0000001" on, continuing after the highest
// such number already in the store, so runs over the same files add to it.
//
//   StoreTill till(store, plan, counters);
//   StoreRun run = till.Run();   // never throws: a database error ends the
//                                // store's run, run.error says why
#ifndef HALHQ_TOOLS_TILLSIM_STORE_TILL_H_
#define HALHQ_TOOLS_TILLSIM_STORE_TILL_H_

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/db/connection.h"
#include "tools/tillsim/lag_report.h"
#include "tools/tillsim/sim_stores.h"

namespace halhq::tillsim {

using SteadyTime = std::chrono::steady_clock::time_point;

// When and what every store writes.
struct TillPlan {
  SteadyTime start;      // the first document of a store is due at start + its phase
  SteadyTime write_end;  // no document is due from here on
  SteadyTime give_up;    // the last look at the open triggers
  double rate = 1;       // documents per second
  int lines = 10;
  int poll_ms = 100;
};

// Running totals over every store, for the progress lines.
struct SimCounters {
  std::atomic<long long> written{0};
  std::atomic<long long> finished{0};
};

class StoreTill {
 public:
  // `phase` (seconds) shifts the store's schedule so that stores do not all
  // write at the same instant. `counters` is shared with the other stores'
  // threads and must outlive Run().
  StoreTill(const SimStore& store, const TillPlan& plan, double phase, SimCounters& counters);
  StoreTill(const StoreTill&) = delete;
  StoreTill& operator=(const StoreTill&) = delete;

  StoreRun Run();

 private:
  void Open();
  void WriteDocument();
  void LookAtOpenTriggers();
  SteadyTime Due(long long k) const;

  SimStore store_;
  TillPlan plan_;
  double phase_;
  SimCounters& counters_;
  SystemClock clock_;
  std::unique_ptr<db::Connection> conn_;
  long long next_number_ = 1;
  std::map<long long, SteadyTime> open_;  // trigger RecID -> its commit
  SteadyTime last_look_;  // when the open triggers were last seen not finished
  StoreRun run_;
};

}  // namespace halhq::tillsim

#endif  // HALHQ_TOOLS_TILLSIM_STORE_TILL_H_
