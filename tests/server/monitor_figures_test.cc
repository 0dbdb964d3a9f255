// The figures behind the monitoring endpoint: charts kept one point a
// minute for six hours, counters that follow a store through a changed
// service list, the histogram's cumulative buckets, and when /health turns
// stale.
#include "server/monitor_figures.h"

#include <gtest/gtest.h>

#include "server/metrics_text.h"
#include "server/monitor_health.h"

namespace halhq {
namespace {

StoreRow Service(const std::string& co, const std::string& file) {
  StoreRow row{};
  row.DefCO = co;
  row.DefBranch = "001";
  row.DisplayName = "Store " + co;
  row.LocDBHost = "/srv";
  row.LocDBDBase = file;
  return row;
}

StoreCycle Read(int waiting, long long oldest_seconds) {
  StoreCycle c;
  c.reached = true;
  c.queue_read = true;
  c.queue.waiting = waiting;
  c.queue.oldest_waiting_seconds = oldest_seconds;
  return c;
}

LocalTime At(int hour, int minute, int second) {
  return LocalTime{2025, 3, 2, hour, minute, second};
}

TEST(MonitorFiguresTest, ChartKeepsTheLargestFiguresOfEachMinuteForSixHours) {
  MonitorFigures figures("1.00.01");
  figures.BeginCycle({Service("01", "a.db")}, 1, 5, {});
  figures.PublishStore(0, Read(4, 30), At(8, 0, 5));
  figures.PublishStore(0, Read(9, 10), At(8, 0, 35));
  figures.PublishStore(0, Read(2, 90), At(8, 0, 55));
  figures.PublishStore(0, Read(1, 0), At(8, 1, 0));
  std::deque<ChartPoint> chart = figures.Snapshot(true).stores[0].chart;
  ASSERT_EQ(chart.size(), 2u);
  EXPECT_EQ(chart[0].waiting, 9);
  EXPECT_EQ(chart[0].lag_seconds, 90);
  EXPECT_EQ(chart[1].minute - chart[0].minute, 60);
  EXPECT_EQ(chart[1].waiting, 1);

  // Seven hours later, one point a minute: only the last six hours stay.
  for (int m = 2; m < 7 * 60; ++m) {
    figures.PublishStore(0, Read(m, 0), At(8 + m / 60, m % 60, 0));
  }
  chart = figures.Snapshot(true).stores[0].chart;
  EXPECT_EQ(chart.size(), kChartMinutes);
  EXPECT_EQ(chart.back().waiting, 7 * 60 - 1);
  EXPECT_EQ(chart.front().waiting, 7 * 60 - static_cast<int>(kChartMinutes));
  // Without the details the copy leaves the charts out.
  EXPECT_TRUE(figures.Snapshot(false).stores[0].chart.empty());
}

TEST(MonitorFiguresTest, CountersFollowTheStoreThroughAChangedServiceList) {
  MonitorFigures figures("1.00.01");
  figures.BeginCycle({Service("01", "a.db"), Service("02", "b.db")}, 2, 5, {});
  StoreCycle a = Read(0, -1);
  a.finished = {
      {"POSCSH", "9", 0.003}, {"POSCSH", "9", 0.2}, {"POSCSH", "2", 0.01}};
  figures.PublishStore(0, a, At(8, 0, 0));
  figures.PublishStore(1, Read(0, -1), At(8, 0, 0));
  figures.EndCycle({a, Read(0, -1)}, 0.5, At(8, 0, 1));

  // b.db leaves, c.db comes first: a.db keeps its counters at its new place.
  figures.BeginCycle({Service("03", "c.db"), Service("01", "a.db")}, 2, 5, {});
  const MonitorSnapshot s = figures.Snapshot(false);
  ASSERT_EQ(s.stores.size(), 2u);
  EXPECT_FALSE(s.stores[0].published);
  EXPECT_EQ(s.stores[0].health.database, "c.db");
  const StoreFigures& moved = s.stores[1];
  EXPECT_EQ(moved.health.database, "a.db");
  EXPECT_EQ(moved.finished.at({"POSCSH", "9"}), 2);
  EXPECT_EQ(moved.finished.at({"POSCSH", "2"}), 1);
  // Cumulative buckets: 0.003 from le 0.005 on, 0.2 from le 0.25 on.
  EXPECT_EQ(moved.posting.counts[1], 0);  // le 0.0025
  EXPECT_EQ(moved.posting.counts[2], 1);  // le 0.005
  EXPECT_EQ(moved.posting.counts[6], 1);  // le 0.1
  EXPECT_EQ(moved.posting.counts[7], 2);  // le 0.25
  EXPECT_EQ(moved.posting.count, 2);
  EXPECT_DOUBLE_EQ(moved.posting.sum, 0.203);
  EXPECT_EQ(s.cycles, 1);
  // The text names a store only once a cycle has passed it.
  const std::string text = MetricsText(s);
  EXPECT_NE(
      text.find(
          "halhq_store_up{store=\"a.db\",company=\"01\",branch=\"001\"} 1"),
      std::string::npos);
  EXPECT_EQ(text.find("store=\"c.db\""), std::string::npos);
}

TEST(MonitorFiguresTest, LabelValuesAreEscaped) {
  EXPECT_EQ(MetricsLabelValue("a\\b\"c\nd"), "a\\\\b\\\"c\\nd");
}

TEST(MonitorFiguresTest, HealthTurnsStaleAfterTwoIntervalsAndTheCycleTime) {
  MonitorSnapshot s;
  s.interval_seconds = 5;
  const auto end = std::chrono::steady_clock::now();
  EXPECT_EQ(MonitorHealth(s, end, At(8, 0, 0), {}).status,
            503);  // no cycle yet
  s.cycles = 3;
  s.last_cycle_seconds = 2.5;
  s.last_progress = end;
  struct Case {
    double after;
    int status;
  };
  for (const Case& c :
       {Case{0, 200}, Case{12.4, 200}, Case{12.6, 503}, Case{60, 503}}) {
    const auto now =
        end + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                  std::chrono::duration<double>(c.after));
    const HealthAnswer answer = MonitorHealth(s, now, At(8, 0, 0), {});
    EXPECT_EQ(answer.status, c.status) << c.after;
    EXPECT_EQ(answer.body["status"], c.status == 200 ? "ok" : "stale")
        << c.after;
  }
}

}  // namespace
}  // namespace halhq
