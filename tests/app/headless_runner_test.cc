// The server without a window: one cycle, the exit status, the log file,
// boxes as log lines, and SIGTERM as Stop.
#include "app/headless_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <csignal>
#include <regex>
#include <sstream>

#include "app/exit_status.h"
#include "app/headless_operator.h"
#include "server/server_fixture.h"

namespace halhq::app {
namespace {

using halhq::testing::ReadFile;
using halhq::testing::ServerFixture;
using halhq::testing::ServiceSpec;

// The search resumes one character after each hit, so overlapping matches count separately.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The fixture's clock stands at 2025/03/02 08:04:09, which gives both the date in the log file's
// name and the stamp of the expected lines. Each test gets its own folder, stores and output
// stream.
class HeadlessRunnerTest : public ::testing::Test {
 protected:
  std::string LogFile() { return ReadFile(f.dir.File("home/LOGS/halHQServer-20250302.log")); }

  ServerFixture f;
  std::ostringstream out;
};

TEST_F(HeadlessRunnerTest, OnceProcessesEveryServiceAndExitsZero) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  const std::string store = f.DbName("store1.db");
  // One trigger waits with status '0'. The cycle claims it and works it, which the summary counts
  // as claimed 1, done 1 and the last check sees as status '9'.
  f.Exec("store1.db",
         "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES "
         "('01', '001', 'POSVDS', '0', 'V1')");
  EXPECT_EQ(RunHeadless(f.Options(), /*once=*/true, out, f.clock), kExitOk);
  const std::string stamp = "  [03/02-08:04:09]  ";
  // Only the start and the end of the output are fixed here. The lines logged between them while
  // the trigger is worked may change without breaking this test.
  const std::string head =
      stamp + "Connecting to Halcyon Common\n" + stamp +
      "Connecting to Halcyon Common... CONNECTED\n" + stamp + "Press Start to Begin Server\n" +
      stamp + "Starting Server....\n" + stamp + "------->> Processing Server: 1 of 1\n" + stamp +
      "Store : [" + store + "] Main Street\n" + stamp + store + " - Triggers to Process : 1\n";
  const std::string tail = stamp + store + " - Triggers to Process : 1...Done\n" + stamp +
                           "------->> Processing Server: 1 / 1 ... DONE\n" + stamp + " \n" +
                           stamp +
                           "Summary [" + store +
                           "] Main Street : claimed 1, done 1, failed 0, N seconds\n";
  // The elapsed time is really measured and differs from run to run although the clock is fixed,
  // so a figure such as "0.1 seconds" becomes "N seconds" before the tail is compared.
  const std::string shown =
      std::regex_replace(out.str(), std::regex("[0-9]+\\.[0-9] seconds"), "N seconds");
  EXPECT_EQ(out.str().substr(0, head.size()), head);
  // Sizes are unsigned: with an output shorter than the tail the subtraction below would wrap
  // round, so the test stops here first.
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  // The log file must hold the same text as the stream, with the real seconds in it, so the
  // unchanged output is compared.
  EXPECT_EQ(LogFile(), out.str());
  db::ResultSet rs = f.Db("store1.db").Query("SELECT [Status] FROM SvrHQTrig");
  EXPECT_EQ(rs.AsString(0, "Status"), "9");
}

// The texts of the lines of `out`, each checked to begin with a log line's
// marks and stamp (after the journal's "<N>" when `journal`).
std::vector<std::string> LineTexts(const std::string& out, bool journal) {
  static const std::regex head("^(<[0-9]>)?( |\\? |! )( |<- |-> )\\[03/02-08:04:09\\]  ");
  std::vector<std::string> texts;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(line, m, head)) << line;
    EXPECT_EQ(m[1].matched, journal) << line;
    texts.push_back(m.suffix());
  }
  return texts;
}

// A till's DocNo holding a line feed (or ESC and CR) and a fake Summary:
// each log line of the cycle is one line on standard output, in the log file
// and in what goes to the journal (here its stream, the socket being absent).
TEST_F(HeadlessRunnerTest, ADocNoCannotForgeALine) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  // A DocNo holds 20 characters: enough to start a line that reads as the
  // summary, or to move a terminal's cursor back over the line before.
  const std::string forged_lf = "V1\nSummary [forged]";
  const std::string forged_esc = "V2\x1b[1A\rSummary [ok]";  // cursor up, to the line's start
  std::string file_lines;  // what the log file holds after each run
  for (const bool journal : {false, true}) {
    SCOPED_TRACE(journal ? "to the journal" : "to standard output");
    f.Exec("store1.db",
           "INSERT INTO SvrHQTrig ([CO], [Branch], [TxTp], [Status], [DocNo]) VALUES "
           "('01', '001', 'POSVDS', '0', '" + forged_lf + "'), "
           "('01', '001', 'POSVDS', '0', '" + forged_esc + "')");
    std::ostringstream run_out;
    EXPECT_EQ(RunHeadless(f.Options(), /*once=*/true, run_out, f.clock, {}, journal), kExitOk);
    EXPECT_EQ(run_out.str().find_first_of("\r\x1b"), std::string::npos);
    const std::vector<std::string> texts = LineTexts(run_out.str(), journal);
    auto lines_holding = [&](const std::string& part) {
      return std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
      });
    };
    // The trigger's line and its DONE line hold the DocNo, escaped.
    EXPECT_EQ(lines_holding(" - [POSVDS] -  V1\\nSummary [forged]"), 2);
    EXPECT_EQ(lines_holding(" - [POSVDS] -  V2\\x1B[1A\\rSummary [ok]"), 2);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.rfind("Summary [", 0) == 0; }),
              1);
    // The file has the lines without the journal's priority.
    file_lines += std::regex_replace(run_out.str(), std::regex("(^|\n)<[0-9]>"), "$1");
  }
  EXPECT_EQ(LogFile(), file_lines);
  // What the till wrote stays as it is in its row.
  db::ResultSet rs = f.Db("store1.db").Query(
      "SELECT [DocNo], [Status] FROM SvrHQTrig WHERE [DocNo] LIKE 'V1%' ORDER BY [RecID]");
  ASSERT_EQ(rs.RecordCount(), 2u);
  EXPECT_EQ(rs.AsString(0, "DocNo"), forged_lf);
  EXPECT_EQ(rs.AsString(1, "Status"), "9");
}

TEST_F(HeadlessRunnerTest, OnceWithAnUnreachableServiceExitsNonZero) {
  f.AddService({"01", "001", "Main Street", "gone.db", 5, /*create=*/false});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  StartOptions options = f.Options();
  // Harbour has nothing to claim: its lines reach the file only so.
  options.config_file = f.WriteConfig("[Logs]\nIdleLines=Y\n");
  EXPECT_EQ(RunHeadless(options, true, out, f.clock), kExitServiceNotProcessed);
  EXPECT_NE(LogFile().find("Failed to connect to database [" + f.DbName("gone.db") + "]"),
            std::string::npos);
  EXPECT_NE(LogFile().find("------->> Processing Server: 2 / 2 ... DONE"), std::string::npos);
}

TEST_F(HeadlessRunnerTest, FailedStartUpReportsAndExitsTwo) {
  // No service was added, so start-up fails before a cycle can begin. The log file is already open
  // by then and receives the error line too.
  EXPECT_EQ(RunHeadless(f.Options(), true, out, f.clock), kExitStartUpFailed);
  EXPECT_NE(out.str().find("!  [03/02-08:04:09]  Error: There are NO Services defined for "
                           "Category : ALL\n"),
            std::string::npos);
  EXPECT_EQ(LogFile(), out.str());
}

TEST_F(HeadlessRunnerTest, StopSignalEndsTheRunAfterTheCycle) {
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  f.AddService({"02", "001", "Harbour", "store2.db", 1});
  CycleSteps steps;
  steps.ClaimTriggers = [](Session& s) {
    if (s.ctx.CO == "01") std::raise(SIGTERM);
  };
  StartOptions options = f.Options();
  // Stores worked one after the other: the cycle under way runs to its end.
  // Neither store claims anything: their lines are kept by IdleLines=Y.
  options.config_file = f.WriteConfig("[System]\nWorkers=1\n[Logs]\nIdleLines=Y\n");
  EXPECT_EQ(RunHeadless(options, /*once=*/false, out, f.clock, steps), kExitOk);
  EXPECT_EQ(Occurrences(out.str(), "Stopping Server...."), 1u);
  EXPECT_EQ(Occurrences(out.str(), "------->> Processing Server: 1 of 2"), 1u);
  EXPECT_EQ(Occurrences(out.str(), "------->> Processing Server: 2 / 2 ... DONE"), 1u);
  EXPECT_LT(out.str().find("Stopping Server...."), out.str().find("2 / 2 ... DONE"));
}

TEST(HeadlessOperatorTest, WaitSleepsThenTakesWhatArrived) {
  FixedClock clock{LocalTime{2025, 2, 3, 9, 5, 7}};
  std::ostringstream out;
  HeadlessOperator ui(clock, out);
  int taken = 0;
  ui.SetEventHandler([&] { ++taken; });
  // The wait is measured with the steady clock because the operator's own FixedClock does not
  // move.
  const auto start = std::chrono::steady_clock::now();
  ui.WaitForEvents(60);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  EXPECT_EQ(taken, 1);
}

TEST(HeadlessOperatorTest, BoxesReportsAndPromptsBecomeLines) {
  FixedClock clock{LocalTime{2025, 2, 3, 9, 5, 7}};
  std::ostringstream out;
  HeadlessOperator ui(clock, out);
  // A box text becomes one log line: its lines are joined with " | ", and the middle line, which
  // holds only a space, is left out.
  ui.ErrorBox("This Program is Older than the System Version.\r\n \r\nSystem Version : 2");
  SystemErrorReport report;
  // The line breaks at the start of Message and Comment are dropped but the space at the end of
  // Message stays, which is why two spaces stand before the first bar in the expected text.
  report.ErrorNo = "000-01";
  report.Message = "\nProgram Version Error: ";
  report.PrgName = "MAIN000";
  report.Routine = "FormShow";
  report.Comment = "\nCheck the install";
  report.LogMsg = "cycle 4";
  ui.ShowSystemError(report);
  // With the comments switched off and no log message, both parts vanish together with their bars
  // and labels.
  report.ShowComments = false;
  report.LogMsg.clear();
  ui.ShowSystemError(report);
  // Nobody is there to answer, so a question counts as No, and the line records both the question
  // and that answer.
  EXPECT_FALSE(ui.AskYesNo("Head-Office Server", "\nStop & Close Server?"));
  EXPECT_EQ(out.str(),
            "!  [02/03-09:05:07]  Error: This Program is Older than the System Version. | "
            "System Version : 2\n"
            "!  [02/03-09:05:07]  System Error 000-01 (MAIN000.FormShow): Program Version "
            "Error:  | Suggestions: Check the install | Log: cycle 4\n"
            "!  [02/03-09:05:07]  System Error 000-01 (MAIN000.FormShow): Program Version "
            "Error: \n"
            "?  [02/03-09:05:07]  Prompt: Head-Office Server - Stop & Close Server? -> No\n");
}

}  // namespace
}  // namespace halhq::app
