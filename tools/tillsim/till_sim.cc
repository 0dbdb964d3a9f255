/*
 * Runs one StoreTill per store, each on its own thread, against a common TillPlan. RunTillSim
 * fixes the times of the plan, starts the threads and prints progress from the calling thread
 * until the running count reaches 0. It then joins them and returns the report, whose slots the
 * threads have filled.
 */
#include "tools/tillsim/till_sim.h"

#include <thread>

#include "tools/tillsim/store_till.h"

namespace halhq::tillsim {
namespace {

using std::chrono::steady_clock;

constexpr auto kProgressEvery = std::chrono::seconds(10);
// Time for every store's thread to open its file before the first document is due.
constexpr auto kStartAfter = std::chrono::milliseconds(500);

steady_clock::duration Span(double seconds) {
  return std::chrono::duration_cast<steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

}  // namespace

TillSimReport RunTillSim(const TillSimOptions& o, const std::vector<SimStore>& stores,
                         std::ostream& progress) {
  TillPlan plan;
  plan.start = steady_clock::now() + kStartAfter;
  plan.write_end = plan.start + Span(o.seconds);
  plan.give_up = plan.write_end + Span(o.grace);
  plan.rate = o.rate;
  plan.lines = o.lines;
  plan.poll_ms = o.poll_ms;

  TillSimReport report;
  report.rate = o.rate;
  report.seconds = o.seconds;
  report.lines = o.lines;
  report.poll_ms = o.poll_ms;
  // Sized before any thread starts: each thread assigns its own element, so the vector must not
  // grow or move afterwards.
  report.stores.resize(stores.size());
  SimCounters counters;
  std::atomic<size_t> running{stores.size()};
  std::vector<std::thread> threads;
  // Four stores at rate 5 share an interval of 0.2 s and get phases 0, 0.05, 0.1 and 0.15 s.
  for (size_t i = 0; i < stores.size(); ++i) {
    // Store i writes i / n of a document's interval after store 0.
    const double phase = static_cast<double>(i) / (static_cast<double>(stores.size()) * o.rate);
    // i and phase are copied because they change with each turn of the loop; the rest is held by
    // reference and lives until the join below.
    threads.emplace_back([&, i, phase] {
      report.stores[i] = StoreTill(stores[i], plan, phase, counters).Run();
      --running;
    });
  }
  auto next_progress = plan.start + kProgressEvery;
  while (running > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (steady_clock::now() < next_progress) continue;
    next_progress += kProgressEvery;
    // Read while the tills go on writing, so these are momentary figures; the report uses each
    // store's own counts.
    const long long written = counters.written, finished = counters.finished;
    progress << "[" << std::chrono::duration_cast<std::chrono::seconds>(steady_clock::now() -
                                                                         plan.start)
                           .count()
             << " s] written " << written << ", finished " << finished << ", open "
             << written - finished << std::endl;
  }
  for (std::thread& t : threads) t.join();
  return report;
}

}  // namespace halhq::tillsim
