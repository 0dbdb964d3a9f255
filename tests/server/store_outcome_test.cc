// How a store's cycle reads when its database went away or a pass sent
// triggers back: the summary line and the health row say "unreachable",
// "retried" and "released".
#include <gtest/gtest.h>

#include "server/cycle_summary.h"
#include "server/health_report.h"
#include "server/store_health.h"

namespace halhq {
namespace {

struct OutcomeCase {
  const char* name;
  StoreCycle cycle;
  const char* summary;
  bool reachable;
  const char* error;
};

// Leaves the failed count and the duration at their defaults, which the summaries below print as
// "failed 0" and "0.0 seconds". An unreachable store counts as reached at first, but its queue was
// not read and its cycle is not clean.
StoreCycle Cycle(int claimed, int done, int retried, int released, bool unreachable,
                 const char* error) {
  StoreCycle c;
  c.reached = true;
  c.claimed = claimed;
  c.done = done;
  c.retried = retried;
  c.released = released;
  c.unreachable = unreachable;
  c.error = error;
  c.queue_read = !unreachable;
  c.clean = !unreachable;
  return c;
}

TEST(StoreOutcomeTest, SummaryAndHealthSayWhatBecameOfTheClaims) {
  // "retried" and "released" appear in the summary only when they are not zero. In the last case
  // 150 were claimed and 39 done; the other 111 are not counted as failed. The line break in the
  // error becomes a space, so the summary stays on one line.
  const OutcomeCase cases[] = {
      {"plain", Cycle(3, 3, 0, 0, false, ""),
       "Summary [store1.db] Main Street : claimed 3, done 3, failed 0, 0.0 seconds", true, ""},
      {"retried and released", Cycle(200, 198, 2, 119, false, ""),
       "Summary [store1.db] Main Street : claimed 200, done 198, failed 0, retried 2, "
       "released 119, 0.0 seconds",
       true, ""},
      {"unreachable", Cycle(150, 39, 0, 0, true, "Communication link failure\nagain"),
       "Summary [store1.db] Main Street : claimed 150, done 39, failed 0, 0.0 seconds - "
       "UNREACHABLE: Communication link failure again",
       false, "unreachable: Communication link failure again"},
  };
  StoreRow row;
  row.DefCO = "01";
  row.DefBranch = "001";
  row.DisplayName = "Main Street";
  row.LocDBDBase = "store1.db";
  for (const OutcomeCase& c : cases) {
    EXPECT_EQ(StoreSummaryLine(row, c.cycle), c.summary) << c.name;
    StoreHealth h = HealthFromCycle(row, c.cycle);
    EXPECT_EQ(h.reachable, c.reachable) << c.name;
    EXPECT_EQ(h.error, c.error) << c.name;
    EXPECT_EQ(h.released_last_cycle, c.cycle.released) << c.name;
    // The released count is checked in the JSON too, where monitoring tools read it.
    EXPECT_EQ(HealthJson({h}, AlertSettings{}, LocalTime{})["stores"][0]["released_last_cycle"],
              c.cycle.released)
        << c.name;
  }
}

}  // namespace
}  // namespace halhq
