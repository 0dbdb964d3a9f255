// Quiet idle stores: a store that had nothing to claim writes no lines to the
// log file and standard output (the window still shows them); its summary
// line is written when it turns idle and whenever it is not processed;
// [Logs] IdleLines=Y keeps every line.
#include <gtest/gtest.h>

#include <sstream>

#include "app/headless_operator.h"
#include "server/server_controller.h"
#include "server/server_fixture.h"

namespace halhq::app {
namespace {

using halhq::testing::ReadFile;
using halhq::testing::ServerFixture;

class IdleStoreLinesRunTest : public ::testing::TestWithParam<int> {
 protected:
  // The server with `extra` in its configuration, [System] Workers the
  // test's parameter; the stores Main Street (one trigger waiting) and Harbour
  // (nothing to do).
  void StartUp(const std::string& extra = "") {
    f.AddService({"01", "001", "Main Street", "store1.db"});
    f.AddService({"02", "001", "Harbour", "idle.db"});
    AddTrigger("store1.db", "01");
    ui.WatchEnvironment(session.env);
    StartOptions options = f.Options();
    options.config_file =
        f.WriteConfig("[System]\nWorkers=" + std::to_string(GetParam()) + "\n" + extra);
    ASSERT_TRUE(controller.StartUp(options));
    controller.Start();
  }

  void AddTrigger(const std::string& file, const std::string& co) {
    f.Exec(file,
           "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES ('" + co +
               "', '001', 'POSVDS', '0', 'V1')");
  }

  // The lines one more cycle writes to the log file.
  std::string Cycle() {
    const size_t before = LogFile().size();
    controller.MainTimerTimer();
    return LogFile().substr(before);
  }

  std::string LogFile() { return ReadFile(f.dir.File("home/LOGS/halHQServer-20250302.log")); }
  std::string Summary(const std::string& file, const std::string& name) {
    return "Summary [" + f.DbName(file) + "] " + name + " : claimed ";
  }
  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  ServerFixture f;
  std::ostringstream out;
  HeadlessOperator ui{f.clock, out};
  Session session{ui, f.clock};
  ServerController controller{session};
};

TEST_P(IdleStoreLinesRunTest, AnIdleStoreWritesOnlyTheSummaryThatSaysItTurnedIdle) {
  StartUp();
  const std::string idle = f.DbName("idle.db"), busy = f.DbName("store1.db");
  std::string lines = Cycle();
  EXPECT_TRUE(Has(lines, "Store : [" + busy + "] Main Street")) << lines;
  EXPECT_TRUE(Has(lines, busy + " - Triggers to Process : 1...Done"));
  EXPECT_FALSE(Has(lines, "Store : [" + idle + "]")) << lines;
  EXPECT_FALSE(Has(lines, idle + " - No Trigger Records To Process"));
  EXPECT_FALSE(Has(lines, "Processing Server: 2 of 2"));
  EXPECT_TRUE(Has(lines, Summary("idle.db", "Harbour")));  // the first cycle tells it once

  lines = Cycle();  // both idle: Main Street turned idle, Harbour stayed so
  EXPECT_FALSE(Has(lines, "Store : [")) << lines;
  EXPECT_TRUE(Has(lines, Summary("store1.db", "Main Street") + "0, done 0")) << lines;
  EXPECT_FALSE(Has(lines, Summary("idle.db", "Harbour")));
  EXPECT_EQ(Cycle(), "");  // nothing changed: nothing written

  AddTrigger("idle.db", "02");
  lines = Cycle();
  EXPECT_TRUE(Has(lines, "Store : [" + idle + "] Harbour")) << lines;
  EXPECT_TRUE(Has(lines, Summary("idle.db", "Harbour") + "1, done 1"));
  EXPECT_FALSE(Has(lines, "Main Street"));
  lines = Cycle();
  EXPECT_TRUE(Has(lines, Summary("idle.db", "Harbour") + "0, done 0")) << lines;
  EXPECT_EQ(out.str(), LogFile());  // standard output writes what the file does
}

TEST_P(IdleStoreLinesRunTest, AStoreNotProcessedIsNeverQuiet) {
  StartUp();
  Cycle();
  Cycle();  // Main Street has turned idle and said so
  f.Exec("idle.db", "UPDATE SysUser SET [UserPswd] = 'other'");
  const std::string lines = Cycle();
  EXPECT_TRUE(Has(lines, "------->> Processing Server: 2 of 2")) << lines;
  EXPECT_TRUE(Has(lines, "Processing ERROR: "));
  EXPECT_TRUE(Has(lines, Summary("idle.db", "Harbour") + "0, done 0, failed 0")) << lines;
  EXPECT_TRUE(Has(lines, "- NOT PROCESSED: log-in failed"));
  EXPECT_FALSE(Has(lines, "Main Street"));
}

TEST_P(IdleStoreLinesRunTest, IdleLinesYesKeepsEveryLine) {
  StartUp("[Logs]\nIdleLines=Y\n");
  const std::string idle = f.DbName("idle.db");
  Cycle();
  const std::string lines = Cycle();
  EXPECT_TRUE(Has(lines, "------->> Processing Server: 2 of 2")) << lines;
  EXPECT_TRUE(Has(lines, "Store : [" + idle + "] Harbour"));
  EXPECT_TRUE(Has(lines, idle + " - No Trigger Records To Process"));
  EXPECT_TRUE(Has(lines, "------->> Processing Server: 2 / 2 ... DONE"));
  EXPECT_TRUE(Has(lines, Summary("idle.db", "Harbour")));
  EXPECT_TRUE(Has(lines, Summary("store1.db", "Main Street")));
}

INSTANTIATE_TEST_SUITE_P(OneAfterTheOtherAndInParallel, IdleStoreLinesRunTest,
                         ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Workers" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace halhq::app
