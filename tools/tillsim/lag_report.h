// What the till simulator saw at each store, and its report: per store the
// documents written, posted ("9"), failed ("2") and still open, the posting
// lag at p50, p99 and max, and how far the writing fell behind its schedule;
// then the totals over every store. Where documents were still open, the lag
// figures count each of them with its wait so far and are marked ">=": the
// true figures are at least that high.
//
//   store           written  posted  failed  open    lag p50    lag p99    lag max  late max
//   store01.db          300     300       0     0     0.81 s     4.62 s     4.71 s    0.00 s
//   total               600     600       0     0     0.80 s     4.65 s     4.90 s    0.01 s
#ifndef HALHQ_TOOLS_TILLSIM_LAG_REPORT_H_
#define HALHQ_TOOLS_TILLSIM_LAG_REPORT_H_

#include <ostream>
#include <string>
#include <vector>

namespace halhq::tillsim {

struct StoreRun {
  std::string name;
  long long written = 0;   // documents committed with their trigger
  long long posted = 0;    // of them finished "9"
  long long failed = 0;    // of them finished "2"
  long long open = 0;      // of them not finished when the simulator stopped looking
  std::vector<double> lags;   // seconds from a trigger's commit to its final status, per finished one
  std::vector<double> open_waits;  // seconds from commit to the last look, per one still open
  double late_max = 0;        // seconds the writing of a document fell behind its schedule, at worst
  std::string first_failure;  // "<DocNo>: <ReturnMsg>" of the first failed trigger seen
  std::string error;          // not empty: the store could not be written or read, and why
};

struct TillSimReport {
  std::vector<StoreRun> stores;
  double rate = 0, seconds = 0;
  int lines = 0, poll_ms = 0;
  // Every document written was posted and no store had an error.
  bool Passed() const;
};

// The value at fraction `q` (0.5, 0.99, 1) of `values` by nearest rank;
// 0 when there are none. `values` need not be sorted.
double Percentile(std::vector<double> values, double q);

void PrintTillSimReport(const TillSimReport& report, std::ostream& out);

}  // namespace halhq::tillsim

#endif  // HALHQ_TOOLS_TILLSIM_LAG_REPORT_H_
