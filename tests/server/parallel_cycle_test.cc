// Stores worked in parallel by several workers, and the company connections
// kept from one cycle to the next.
#include "server/store_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "server/health_fixture.h"
#include "server/server_controller.h"
#include "support/recording_operator.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using testing::HealthFixture;
using testing::RecordingOperator;
using testing::TrigRow;

// Lets a test stop the server from the operator's thread, as a Stop click
// would, once a worker asked for it.
class StoppingOperator : public RecordingOperator {
 public:
  void ProcessEvents() override {
    RecordingOperator::ProcessEvents();
    if (stop_wanted && on_stop) {
      std::function<void()> stop = std::move(on_stop);
      on_stop = nullptr;  // Stop logs a line, which lets events run again
      stop();
    }
  }
  std::atomic<bool> stop_wanted{false};
  std::function<void()> on_stop;
};

class ParallelCycleTest : public ::testing::Test {
 protected:
  // `stores` stores of `triggers` waiting cash sales each.
  void AddStores(int stores, int triggers) {
    day = f.ClockOnDatabaseDay(8, 4, 9);
    for (int s = 1; s <= stores; ++s) {
      const std::string co = "0" + IntToStr(s);
      const std::string file = "store" + IntToStr(s) + ".db";
      f.AddService({co, "001", "Store " + IntToStr(s), file});
      files.push_back(file);
      for (int n = 1; n <= triggers; ++n) AddSale(file, co, "INV" + IntToStr(n));
    }
  }

  // A waiting cash sale's trigger in `file`.
  void AddSale(const std::string& file, const std::string& co, const std::string& doc_no) {
    TrigRow t{"0", "POSCSH", day, "08:00:00", "", "", ""};
    t.co = co;
    t.doc_no = doc_no;
    f.InsertTrigger(file, t);
  }

  // Starts the server with `workers` workers; the sales handler marks each
  // document done after `pause_ms`, counting how often each was handled.
  void StartUp(int workers, int pause_ms = 0) {
    handlers.sales = [this, pause_ms](Session& s) {
      if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
      {
        std::lock_guard<std::mutex> lock(handled_mutex);
        ++handled[s.ctx.CO + "/" + s.trig.TrigDocNo];
      }
      if (stop_after > 0 && ++documents >= stop_after) {
        // From the stop_after-th document on, a handler waits until the
        // workers saw the Stop, so that how many documents are posted after
        // it does not depend on how soon the window's events run.
        ui.stop_wanted = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(s.stop_requested && *s.stop_requested) &&
               std::chrono::steady_clock::now() < limit) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      s.trig.TrigStatus = "9";
      return true;
    };
    CycleSteps steps;
    steps.ClaimTriggers = [this](Session& s) { hq_ClaimTriggers(s, handlers); };
    controller = std::make_unique<ServerController>(session, std::move(steps));
    ASSERT_TRUE(controller->StartUp(f.Options()));
    session.env.Workers = workers;
    ui.log.clear();
    controller->Start();
  }

  int CountStatus(const std::string& file, const std::string& status) {
    return static_cast<int>(
        f.Db(file)
            .Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [Status] = " + QuotedStr(status))
            .AsInt(0, "N"));
  }

  // The log lines without their stamps.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& line : ui.log) texts.push_back(line.substr(line.find("]  ") + 3));
    return texts;
  }

  HealthFixture f;
  StoppingOperator ui;
  Session session{ui, f.clock};
  std::unique_ptr<ServerController> controller;
  TriggerHandlers handlers;
  std::string day;
  std::vector<std::string> files;
  std::mutex handled_mutex;
  std::map<std::string, int> handled;  // guarded by handled_mutex
  std::atomic<int> documents{0};
  int stop_after = -1;
};

TEST_F(ParallelCycleTest, EveryStoreIsWorkedOnceAndItsLinesStayTogether) {
  AddStores(4, 5);
  StartUp(3);
  ASSERT_TRUE(controller->MainTimerTimer());
  EXPECT_EQ(controller->fields().LastCycle.processed, 4);
  for (const std::string& file : files) EXPECT_EQ(CountStatus(file, "9"), 5) << file;
  for (const auto& [document, times] : handled) EXPECT_EQ(times, 1) << document;
  EXPECT_EQ(handled.size(), 20u);
  // From its first line to its "... DONE", a store's lines are not mixed
  // with another store's.
  std::vector<std::string> texts = Texts();
  for (int n = 1; n <= 4; ++n) {
    const std::string first = "------->> Processing Server: " + IntToStr(n) + " of 4";
    const std::string last = "------->> Processing Server: " + IntToStr(n) + " / 4 ... DONE";
    auto begin = std::find(texts.begin(), texts.end(), first);
    auto end = std::find(texts.begin(), texts.end(), last);
    ASSERT_NE(begin, texts.end()) << first;
    ASSERT_NE(end, texts.end()) << last;
    for (auto it = begin + 1; it != end; ++it) {
      EXPECT_EQ(it->find("------->> Processing Server"), std::string::npos)
          << "store " << n << " has another store's line: " << *it;
    }
  }
  // The summary stays in grid order.
  std::vector<std::string> summary;
  for (const std::string& text : texts) {
    if (text.rfind("Summary [", 0) == 0) summary.push_back(text.substr(0, text.find(" : ")));
  }
  ASSERT_EQ(summary.size(), 4u);
  for (int n = 0; n < 4; ++n) EXPECT_NE(summary[n].find("Store " + IntToStr(n + 1)), std::string::npos);
}

TEST_F(ParallelCycleTest, StopEndsEachWorkerAfterItsDocumentAndLosesNothing) {
  AddStores(4, 40);
  stop_after = 6;
  StartUp(2, /*pause_ms=*/5);
  ui.on_stop = [this] { controller->Stop(); };
  EXPECT_FALSE(controller->MainTimerTimer());
  EXPECT_FALSE(controller->Running());
  EXPECT_TRUE(controller->fields().LastCycle.stopped);
  int done = 0;
  for (const std::string& file : files) {
    EXPECT_EQ(CountStatus(file, "P"), 0) << file << ": the rest of a claim goes back to waiting";
    EXPECT_EQ(CountStatus(file, "9") + CountStatus(file, "0"), 40) << file;
    done += CountStatus(file, "9");
  }
  // The stop came with the sixth document; the other worker finishes at most
  // the document it had under way, and neither begins another.
  EXPECT_GE(done, 6);
  EXPECT_LE(done, 6 + 1);
  EXPECT_EQ(session.db.kept.size(), 0u) << "a stop closes the kept connections";

  // Started again, the server posts the rest, none twice.
  stop_after = -1;
  controller->Start();
  ASSERT_TRUE(controller->MainTimerTimer());
  for (const std::string& file : files) EXPECT_EQ(CountStatus(file, "9"), 40) << file;
  EXPECT_EQ(handled.size(), 160u);
  for (const auto& [document, times] : handled) EXPECT_EQ(times, 1) << document;
}

TEST_F(ParallelCycleTest, DatabaseServerConnectionIsKeptBetweenCycles) {
  AddStores(1, 1);
  StartUp(1);
  ASSERT_TRUE(controller->MainTimerTimer());
  EXPECT_EQ(CountStatus("store1.db", "9"), 1);
  // A database server's connection is kept; an SQLite file's is closed.
  EXPECT_EQ(session.db.kept.size(), testing::OnTestServer() ? 1u : 0u);
  AddSale("store1.db", "01", "INV-NEXT");
  ASSERT_TRUE(controller->MainTimerTimer());
  EXPECT_EQ(CountStatus("store1.db", "9"), 2);
  EXPECT_EQ(handled.count("01/INV-NEXT"), 1u);
}

TEST(WorkerCountTest, SettingCoresAndStores) {
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  struct Case {
    int setting, stores, expected;
  } cases[] = {{1, 10, 1}, {4, 10, 4}, {4, 2, 2}, {4, 0, 1}, {0, 100, std::min(cores, 100)}};
  for (const Case& c : cases) {
    EXPECT_EQ(WorkerCount(c.setting, c.stores), c.expected) << c.setting << " " << c.stores;
  }
}

}  // namespace
}  // namespace halhq
