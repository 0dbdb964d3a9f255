/*
 * Judges a till simulator run and prints it as a table. PrintTillSimReport sends each store
 * through PrintRow and adds it to a total StoreRun on the way, so the last row comes out of the
 * same code as the others. PrintRow gets its lag figures from Percentile, which sorts its own copy
 * and leaves the caller's vectors as they were. Passed works from the counts and errors alone and
 * needs no printing first.
 */
#include "tools/tillsim/lag_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halhq::tillsim {
namespace {

std::string Seconds(double s, bool at_least = false) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%.2f s", at_least ? ">=" : "", s);
  return text;
}

void PrintRow(std::ostream& out, const StoreRun& s) {
  // Open documents count with their wait so far, or a stalled server would look fast: lags of 1 s
  // and 2 s plus one open for 60 s give a maximum of ">=60.00 s", not 2 s.
  std::vector<double> waits = s.lags;
  waits.insert(waits.end(), s.open_waits.begin(), s.open_waits.end());
  const bool at_least = !s.open_waits.empty();
  char line[200];
  std::snprintf(line, sizeof line, "%-14s %8lld %7lld %7lld %5lld %10s %10s %10s %9s\n",
                s.name.c_str(), s.written, s.posted, s.failed, s.open,
                Seconds(Percentile(waits, 0.5), at_least).c_str(),
                Seconds(Percentile(waits, 0.99), at_least).c_str(),
                Seconds(Percentile(waits, 1), at_least).c_str(), Seconds(s.late_max).c_str());
  out << line;
}

}  // namespace

bool TillSimReport::Passed() const {
  // Falling behind schedule (late_max) does not fail a run. An empty store list would pass, but
  // ReadSimStores throws rather than return one.
  return std::all_of(stores.begin(), stores.end(), [](const StoreRun& s) {
    return s.error.empty() && s.failed == 0 && s.open == 0 && s.posted == s.written;
  });
}

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(q * static_cast<double>(values.size()));
  // Ranks count from 1 and indexes from 0: of ten values, q 0.5 gives rank 5 and index 4, q 0.99
  // gives rank 10 and index 9.
  const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(index, values.size() - 1)];
}

void PrintTillSimReport(const TillSimReport& r, std::ostream& out) {
  char head[200];
  std::snprintf(head, sizeof head,
                "%zu stores, %g documents/s each for %g s, %d lines each; lag measured by "
                "polling every %d ms\n",
                r.stores.size(), r.rate, r.seconds, r.lines, r.poll_ms);
  out << head;
  std::snprintf(head, sizeof head, "%-14s %8s %7s %7s %5s %10s %10s %10s %9s\n", "store", "written",
                "posted", "failed", "open", "lag p50", "lag p99", "lag max", "late max");
  out << head;
  StoreRun total;
  total.name = "total";
  for (const StoreRun& s : r.stores) {
    PrintRow(out, s);
    total.written += s.written;
    total.posted += s.posted;
    total.failed += s.failed;
    total.open += s.open;
    // The lags are pooled because percentiles of the whole cannot be worked out from the stores'
    // own percentiles.
    total.lags.insert(total.lags.end(), s.lags.begin(), s.lags.end());
    total.open_waits.insert(total.open_waits.end(), s.open_waits.begin(), s.open_waits.end());
    total.late_max = std::max(total.late_max, s.late_max);
  }
  PrintRow(out, total);
  if (!total.open_waits.empty()) {
    out << "lags marked >= count each document still open with its wait so far: the true "
           "figures are no lower\n";
  }
  for (const StoreRun& s : r.stores) {
    if (!s.first_failure.empty()) out << s.name << ": first failure " << s.first_failure << "\n";
    if (!s.error.empty()) out << s.name << ": " << s.error << "\n";
  }
}

}  // namespace halhq::tillsim
