// The processing cycle and its Start/Stop control on an installation of
// either engine (ServerFixture).
#include "server/cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <regex>
#include <stdexcept>

#include "core/escaped_text.h"
#include "server/server_controller.h"
#include "server/server_fixture.h"
#include "support/recording_operator.h"

namespace halhq {
namespace {

using testing::RecordingOperator;
using testing::ServerFixture;
using testing::ServiceSpec;

// Runs whole processing cycles through a ServerController and checks the operator log, the
// controller's fields and what the session holds afterwards. Each test adds its services to the
// fixture, calls StartUp, then Start, and drives the cycles by calling MainTimerTimer itself, so
// no real timer is involved. The trigger step is where a test gets inside a cycle: it can throw,
// stop the server or tick again from there. The return value of MainTimerTimer tells whether the
// server goes on running.
class CycleTest : public ::testing::Test {
 protected:
  // Starts the server up on the fixture's services with `steps`; the trigger
  // step records the company and branch it ran for.
  void StartUp(CycleSteps steps = {}) {
    // The capture copies the caller's step before the assignment replaces it, so the wrapper ends
    // by calling that step and not itself. It has to be in place before `steps` is moved into the
    // controller.
    steps.ClaimTriggers = [this, claim = steps.ClaimTriggers](Session& s) {
      {
        std::lock_guard<std::mutex> lock(claimed_mutex);  // workers claim in parallel
        claimed.push_back(s.ctx.CO + "/" + s.ctx.Branch);
      }
      // The store's connection and its trigger grid must exist while the step runs; the tests
      // check after the cycle that both are gone.
      EXPECT_NE(s.db.halcyon, nullptr);
      EXPECT_EQ(s.grids.count("TriggerGrid"), 1u);
      claim(s);
    };
    controller = std::make_unique<ServerController>(session, std::move(steps));
    ASSERT_TRUE(controller->StartUp(f.Options()));
    // Start-up lines are dropped, so a test's log begins with what Start writes.
    ui.log.clear();
  }

  // The log lines without their stamps.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    // The cut is made after the first "]  ", so brackets later in the text, as in "Store : [...]",
    // are kept.
    for (const std::string& line : ui.log) texts.push_back(line.substr(line.find("]  ") + 3));
    return texts;
  }

  // Counts lines equal to the whole of `text`; a line that merely contains it does not count.
  int Count(const std::string& text) const {
    std::vector<std::string> texts = Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }

  ServerFixture f;
  RecordingOperator ui;
  // Built from `ui` and the fixture's clock, so it must stay declared after both, and before the
  // controller that works on it.
  Session session{ui, f.clock};
  std::unique_ptr<ServerController> controller;
  std::mutex claimed_mutex;
  std::vector<std::string> claimed;
};

TEST_F(CycleTest, UnreachableServiceIsSkippedAndTheNextProcessed) {
  f.AddService({"01", "001", "Main Street", "gone.db", 5, /*create=*/false});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  StartUp();
  session.env.Workers = 1;  // the log and the context of stores worked in grid order
  controller->Start();
  // Removes the line Start wrote, since the whole log is compared below.
  ui.log.clear();
  ASSERT_TRUE(controller->MainTimerTimer());
  const std::string gone = "DataUHAL.HalcyonConnect - Failed to connect to database [" +
                           f.DbName("gone.db") + "]. Reason: " + f.MissingStoreReason("gone.db");
  const std::string store2 = f.DbName("store2.db");
  std::vector<std::string> expected = {
      "------->> Processing Server: 1 of 2",
      EscapedText(gone),  // the driver puts a line feed between its two messages
      "------->> Processing Server: 2 of 2",
      "Store : [" + store2 + "] Harbour",
      store2 + " - No Trigger Records To Process",
      "------->> Processing Server: 2 / 2 ... DONE",
      " ",
      "Summary [" + f.DbName("gone.db") +
          "] Main Street : claimed 0, done 0, failed 0, N seconds - NOT PROCESSED: " +
          OneLine(gone),
      "Summary [" + store2 + "] Harbour : claimed 0, done 0, failed 0, N seconds"};
  std::vector<std::string> texts = Texts();
  for (std::string& text : texts) {
    // The time taken differs from run to run: "0.3 seconds" becomes "N seconds".
    text = std::regex_replace(text, std::regex("[0-9]+\\.[0-9] seconds"), "N seconds");
  }
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(claimed, std::vector<std::string>{"02/001"});
  EXPECT_EQ(controller->fields().LastCycle.services, 2);
  EXPECT_EQ(controller->fields().LastCycle.processed, 1);
  EXPECT_FALSE(controller->fields().LastCycle.AllProcessed());
  EXPECT_EQ(session.db.halcyon, nullptr);
  EXPECT_TRUE(session.grids.empty());
  // The context is still that of the store worked last, which is predictable only with the single
  // worker set above.
  EXPECT_EQ(session.ctx.ServiceDBName, store2);
}

TEST_F(CycleTest, FailedLogInIsLoggedAndTheNextServiceProcessed) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  // The database still opens, but no user is left to log in as, so the failure comes after the
  // connection is made.
  f.Exec("store1.db", "DELETE FROM SysUser");
  StartUp();
  controller->Start();
  ASSERT_TRUE(controller->MainTimerTimer());
  // The line names its store.
  EXPECT_EQ(Count("Processing ERROR: The User Code is INVALID. [SYSTEM] - Store : [" +
                  f.DbName("store1.db") + "] Main Street"),
            1);
  // The store's own record holds the reason with a "log-in failed: " prefix, without the store
  // name that the log line adds.
  EXPECT_EQ(controller->fields().StoreCycles[0].error,
            "log-in failed: The User Code is INVALID. [SYSTEM]");
  EXPECT_EQ(Count("------->> Processing Server: 1 / 2 ... DONE"), 0);
  EXPECT_EQ(Count("------->> Processing Server: 2 / 2 ... DONE"), 1);
  EXPECT_EQ(claimed, std::vector<std::string>{"02/001"});
  EXPECT_EQ(session.db.halcyon, nullptr);
}

TEST_F(CycleTest, UnexpectedErrorOfAServiceDoesNotEndTheCycle) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  CycleSteps steps;
  steps.ClaimTriggers = [](Session& s) {
    // Not a database error, and thrown with the store's connection and grids open; both must still
    // be released.
    if (s.ctx.CO == "01") throw std::runtime_error("grid column missing");
  };
  StartUp(std::move(steps));
  controller->Start();
  ASSERT_TRUE(controller->MainTimerTimer());
  EXPECT_EQ(Count("Processing ERROR: unexpected error on server 1 of 2: grid column missing"), 1);
  EXPECT_EQ(Count("------->> Processing Server: 2 / 2 ... DONE"), 1);
  EXPECT_EQ(controller->fields().LastCycle.processed, 1);
  EXPECT_EQ(session.db.halcyon, nullptr);
  EXPECT_TRUE(session.grids.empty());
}

TEST_F(CycleTest, InfinityStepRunsOnlyWhenSwitchedOn) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  // Only store 02 gets the row. Its value is lower case with spaces around it, and must still
  // switch the step on.
  f.Exec("store2.db",
         "INSERT INTO SYSParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo], "
         "[ParamValue]) VALUES ('02', '', '', '', 93, ' y ')");
  std::vector<std::string> infinity_runs;
  CycleSteps steps;
  steps.PrepareInfinityRun = [&](Session& s, ServerFields&) { infinity_runs.push_back(s.ctx.CO); };
  StartUp(std::move(steps));
  controller->Start();
  ASSERT_TRUE(controller->MainTimerTimer());
  EXPECT_EQ(infinity_runs, std::vector<std::string>{"02"});
  // The flag is down again after the cycle, while the parameter's text stays as read, spaces
  // included.
  EXPECT_FALSE(controller->fields().sInfinityActive);
  EXPECT_EQ(controller->fields().sInfinity, " y ");
}

TEST_F(CycleTest, StopBetweenCyclesLetsOneMoreCycleRun) {
  f.AddService({"01", "001", "Main Street", "store1.db", 3});
  StartUp();
  controller->Start();
  EXPECT_TRUE(controller->Running());
  ASSERT_TRUE(controller->MainTimerTimer());
  // The service's interval of 3 comes back as 3000 milliseconds.
  EXPECT_EQ(controller->NextDelayMs(), 3000);
  controller->Stop();
  // This call still works the store in full, hence two DONE lines below, and only its result
  // reports the stop.
  EXPECT_FALSE(controller->MainTimerTimer());
  EXPECT_FALSE(controller->Running());
  EXPECT_EQ(Count("------->> Processing Server: 1 / 1 ... DONE"), 2);
  EXPECT_EQ(Count("Stopping Server...."), 1);
  EXPECT_EQ(Texts().front(), "Starting Server....");
}

TEST_F(CycleTest, StopDuringACycleTakesEffectAfterIt) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  CycleSteps steps;
  steps.ClaimTriggers = [this](Session& s) {
    // Stops while the first of two stores is being worked; the second must still be processed, and
    // the same call then returns false.
    if (s.ctx.CO == "01") controller->Stop();
  };
  StartUp(std::move(steps));
  session.env.Workers = 1;  // stores worked one after the other
  controller->Start();
  EXPECT_FALSE(controller->MainTimerTimer());
  EXPECT_EQ(controller->fields().LastCycle.processed, 2);
}

TEST_F(CycleTest, TickDuringACycleStartsNoSecondCycle) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  CycleSteps steps;
  steps.ClaimTriggers = [this](Session&) {
    EXPECT_TRUE(controller->InCycle());
    // A nested tick returns true, as the server is still running, but works no store; otherwise
    // this step would be entered again from within itself.
    EXPECT_TRUE(controller->MainTimerTimer());
  };
  StartUp(std::move(steps));
  controller->Start();
  ASSERT_TRUE(controller->MainTimerTimer());
  EXPECT_EQ(Count("------->> Processing Server: 1 of 1"), 1);
  EXPECT_FALSE(controller->InCycle());
}

}  // namespace
}  // namespace halhq
