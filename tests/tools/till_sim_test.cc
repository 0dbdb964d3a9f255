// The till simulator against the real server program: three demo stores, one
// sound, one whose cash account is missing (its sales fail) and one the server
// cannot log in to (its sales stay waiting). The report must count what the
// store files hold: every document written, posted, failed or left open, and
// the failure's own message. A second run over the same files goes on with
// the next document numbers. Then the options and the percentile.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/db/sqlite/session.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/fault/server_process.h"
#include "tools/tillsim/till_sim.h"

namespace halhq {
namespace {

using tillsim::StoreRun;
using tillsim::TillSimOptions;
using tillsim::TillSimReport;

// What a store file holds of the simulator's documents ("<branch>-T...").
struct StoreFigures {
  // stock_rows counts table rows, not documents, so one posted sale of three lines adds 3 to it.
  long long documents = 0, posted = 0, failed = 0, open = 0, stock_rows = 0;
  // Holds document number and message joined as "DocNo: ReturnMsg", the form the report uses, so
  // the two can be compared as whole texts.
  std::string first_failure;
};

// Reads one store file over a connection of its own, so the figures come from the tables and not
// from what the simulator remembers. The queries share one :Like value: branch "001" gives
// "001-T%", which matches 001-T0000001 and leaves out numbers without the T.
StoreFigures ReadFigures(const std::string& path, const std::string& branch) {
  SystemClock clock;
  auto store = db::sqlite::SqliteConnection::Open(path, clock);
  const db::Params like = {{"Like", branch + "-T%"}};
  auto count = [&](const std::string& sql) { return store->Query(sql, like).AsInt(0, "N"); };
  StoreFigures f;
  f.documents = count("SELECT COUNT(*) AS N FROM DOCHeader WHERE [DocNo] LIKE :Like");
  const std::string trig = "SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [DocNo] LIKE :Like AND ";
  f.posted = count(trig + "[Status] = '9'");
  f.failed = count(trig + "[Status] = '2'");
  // Two statuses count as open, so a document that stands at P when the server stops is still in
  // the figures.
  f.open = count(trig + "[Status] IN ('0', 'P')");
  f.stock_rows = count("SELECT COUNT(*) AS N FROM STKTxan WHERE [DocNo] LIKE :Like");
  // The order by RecID makes the first row the failed one with the lowest RecID; without it the
  // engine could return any failed row and the comparison with the report would be unstable.
  db::ResultSet first = store->Query(
      "SELECT [DocNo], [ReturnMsg] FROM SvrHQTrig WHERE [DocNo] LIKE :Like AND [Status] = '2' "
      "ORDER BY [RecID]",
      like);
  // Without a failed row the text stays empty, which is what the report must hold for a store that
  // had no failure.
  if (!first.Empty()) {
    f.first_failure = first.AsString(0, "DocNo") + ": " + first.AsString(0, "ReturnMsg");
  }
  return f;
}

class TillSimTest : public ::testing::Test {
 protected:
  // Builds the demo folder and then spoils two of the three stores. This has to happen before
  // Simulate starts the server, which finds the stores through the configuration file written
  // here.
  void SetUp() override {
    demo_.folder = dir_.File("data");
    demo_.stores = 3;
    demo_.documents = 0;
    demo_.run_interval = 1;
    SystemClock clock;
    layout_ = demo::BuildDemo(demo_, clock);
    auto exec = [&clock](const std::string& path, const std::string& sql) {
      db::sqlite::SqliteConnection::Open(path, clock)->Execute(sql);
    };
    // store_paths counts from 0, so index 1 is the second store, branch 002. Its sales fail for
    // want of the CASH account.
    exec(layout_.store_paths[1], "DELETE FROM DEBMaster WHERE [Account] = 'CASH'");
    // Without users the server cannot log in to the third store, so its documents are neither
    // posted nor failed.
    exec(layout_.store_paths[2], "DELETE FROM SysUser");
    config_ = dir_.File("MSHelp16.cnf");
    // The stream is a temporary that closes at the end of this statement, so the configuration is
    // complete on disk before a server reads it.
    std::ofstream(config_) << "[Common]\nConnector=SQLite\nHost=" << demo_.folder
                           << "\nDBName=common.db\nServicePswd=" << demo_.service_password
                           << "\n";
    std::filesystem::create_directories(dir_.File("home"));
  }

  // The simulator over the first `stores` stores while the server runs.
  TillSimReport Simulate(int stores, double rate, double seconds) {
    TillSimOptions o;
    o.folder = demo_.folder;
    o.stores = stores;
    o.rate = rate;
    o.seconds = seconds;
    o.grace = 6;  // the server works every second: ample for the sound stores
    // The stock row check in the first test relies on this number: three rows for each posted
    // document.
    o.lines = 3;
    o.poll_ms = 50;
    // The server is started before the simulator runs, so documents are picked up while others are
    // still being written.
    fault::ServerProcess server(HALHQ_SERVER_PROGRAM,
                                {"--headless", "--config", config_, "--home", dir_.File("home")},
                                dir_.File("server.log"));
    std::ostringstream progress;
    TillSimReport report =
        tillsim::RunTillSim(o, tillsim::ReadSimStores(o.folder, o.stores), progress);
    // Stopped before the report is returned, so the server cannot post further documents between
    // the report and the test's own reading of the store files.
    server.Stop();
    return report;
  }

  // Declared first and therefore destroyed last, after the members that refer to paths inside it.
  testing::TempDir dir_;
  demo::DemoOptions demo_;
  demo::DemoLayout layout_;
  std::string config_;
};

// Compares the report with the store files store by store, then checks the outcome expected of
// each store, and last the printed table.
TEST_F(TillSimTest, ReportCountsWhatTheStoresHold) {
  SKIP_ON_TEST_SERVER("the server program runs over demo SQLite files");
  const TillSimReport report = Simulate(3, 4, 3);
  ASSERT_EQ(report.stores.size(), 3u);
  // One store with failed documents and one with open ones must be enough to fail the whole run.
  EXPECT_FALSE(report.Passed());
  const char* branches[] = {"001", "002", "003"};
  for (size_t s = 0; s < 3; ++s) {
    const StoreRun& run = report.stores[s];
    SCOPED_TRACE(run.name);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.written, 12);  // 4 a second for 3 seconds
    const StoreFigures f = ReadFigures(layout_.store_paths[s], branches[s]);
    EXPECT_EQ(f.documents, run.written);
    EXPECT_EQ(f.posted, run.posted);
    EXPECT_EQ(f.failed, run.failed);
    EXPECT_EQ(f.open, run.open);
    // Also proves that a failed or open document leaves no stock rows behind: 12 posted documents
    // give 36 rows, none posted gives 0.
    EXPECT_EQ(f.stock_rows, 3 * run.posted);
    EXPECT_EQ(f.first_failure, run.first_failure);
    // A lag belongs to a finished document, whether posted or failed; a document still open has
    // its wait in open_waits instead. Store 2 thus has 12 lags although nothing was posted.
    EXPECT_EQ(run.lags.size(), static_cast<size_t>(run.posted + run.failed));
    EXPECT_EQ(run.open_waits.size(), static_cast<size_t>(run.open));
    for (double lag : run.lags) {
      EXPECT_GT(lag, 0);
      EXPECT_LT(lag, 3 + 6 + 1);  // within the writing and the grace period
    }
  }
  EXPECT_EQ(report.stores[0].posted, 12);
  EXPECT_EQ(report.stores[1].failed, 12);
  EXPECT_EQ(report.stores[1].first_failure,
            "002-T0000001: [HQ-POSCSH-017] Debtor Master NOT FOUND: CASH");
  EXPECT_EQ(report.stores[2].open, 12);

  std::ostringstream printed;
  tillsim::PrintTillSimReport(report, printed);
  // The leading line break ties the match to the start of a row. The numbers are written, posted,
  // failed and open, and the column spacing is part of the check.
  EXPECT_NE(printed.str().find("\nstore01.db           12      12       0     0"),
            std::string::npos)
      << printed.str();
  EXPECT_NE(printed.str().find("\ntotal                36      12      12    12"),
            std::string::npos)
      << printed.str();
  // Store 3's documents never finished: its lags count them by their wait,
  // which covers at least the grace period, and say they are lower bounds.
  ASSERT_EQ(report.stores[2].open_waits.size(), 12u);
  EXPECT_GE(tillsim::Percentile(report.stores[2].open_waits, 0.5), 6);
  const size_t store3 = printed.str().find("\nstore03.db           12       0       0    12 ");
  ASSERT_NE(store3, std::string::npos) << printed.str();
  // Cuts out store 3's row, from behind the leading line break through its closing one, so that a
  // ">=" in another row cannot satisfy the check.
  const std::string line3 = printed.str().substr(store3 + 1, printed.str().find('\n', store3 + 1) - store3);
  EXPECT_NE(line3.find(">="), std::string::npos) << line3;
  EXPECT_NE(printed.str().find("lags marked >= count each document still open"),
            std::string::npos);
}

// Each run writes 2 documents (2 a second for 1 second), so the first takes numbers 1 and 2 and
// the second must take 3 and 4. Starting again at 1 would not leave four documents ending at
// 001-T0000004.
TEST_F(TillSimTest, SecondRunGoesOnWithTheNextDocumentNumbers) {
  SKIP_ON_TEST_SERVER("the server program runs over demo SQLite files");
  ASSERT_TRUE(Simulate(1, 2, 1).Passed());
  const TillSimReport again = Simulate(1, 2, 1);
  EXPECT_TRUE(again.Passed());
  const StoreFigures f = ReadFigures(layout_.store_paths[0], "001");
  EXPECT_EQ(f.documents, 4);
  EXPECT_EQ(f.posted, 4);
  SystemClock clock;
  db::ResultSet last = db::sqlite::SqliteConnection::Open(layout_.store_paths[0], clock)
                           ->Query("SELECT MAX([DocNo]) AS Last FROM DOCHeader");
  // MAX compares texts here, which gives the highest number because the digits are padded with
  // zeros to one length.
  EXPECT_EQ(last.AsString(0, "Last"), "001-T0000004");
}

TEST(TillSimOptionsTest, BadInputNamesTheOptionAndWhatItTakes) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The rows tell apart a value left out, a blank one, one that is no number and one out of range.
  // The "nan" row matters because NaN compares false with both limits, so a test for "below or
  // above" alone would accept it.
  const Case cases[] = {
      {{}, "--folder is required"},
      {{"--rate", "5"}, "--folder is required"},
      {{"--folder"}, "--folder needs a value"},
      {{"--folder", ""}, "--folder needs a folder, not a blank"},
      {{"--folder", "d", "--rate", "0"},
       "--rate takes documents per second from 0.001 to 1000, not '0'"},
      {{"--folder", "d", "--rate", "fast"},
       "--rate takes documents per second from 0.001 to 1000, not 'fast'"},
      {{"--folder", "d", "--seconds", "-1"}, "--seconds takes seconds from 0.1 to 86400, not '-1'"},
      {{"--folder", "d", "--stores", "2.5"},
       "--stores takes a whole number of stores from 1, not '2.5'"},
      {{"--folder", "d", "--lines", "101"},
       "--lines takes a whole number of lines from 1 to 100, not '101'"},
      {{"--folder", "d", "--grace", "nan"}, "--grace takes seconds from 0 to 86400, not 'nan'"},
      {{"--folder", "d", "--poll-ms"}, "--poll-ms needs a value"},
      {{"--folder", "d", "--speed", "3"}, "unknown option --speed"},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so that a folder accepted in one row cannot hide its absence in
    // the next.
    TillSimOptions o;
    EXPECT_EQ(tillsim::ParseTillSimOptions(c.args, &o), c.error)
        << ::testing::PrintToString(c.args);
  }
  TillSimOptions o;
  ASSERT_EQ(tillsim::ParseTillSimOptions({"--folder", "d", "--stores", "20", "--rate", "0.5",
                                          "--seconds", "300", "--grace", "0", "--lines", "1",
                                          "--poll-ms", "250"},
                                         &o),
            "");
  EXPECT_EQ(o.folder, "d");
  EXPECT_EQ(o.stores, 20);
  EXPECT_DOUBLE_EQ(o.rate, 0.5);
  EXPECT_DOUBLE_EQ(o.seconds, 300);
  EXPECT_DOUBLE_EQ(o.grace, 0);
  EXPECT_EQ(o.lines, 1);
  EXPECT_EQ(o.poll_ms, 250);
  TillSimOptions help;
  // Help is accepted without --folder, so the check for required options must not apply to it.
  EXPECT_EQ(tillsim::ParseTillSimOptions({"--help"}, &help), "");
  EXPECT_TRUE(help.help);
}

TEST(TillSimPercentileTest, NearestRank) {
  struct Case {
    std::vector<double> values;
    double q, expected;
  };
  // Nearest rank takes the value at rank q times n, rounded up, of the sorted values. For {4, 1,
  // 3, 2} at 0.5 that is rank 2, so 2 and not the mean 2.5; for {3, 1, 2} rank 1.5 becomes 2. No
  // values give 0.
  const Case cases[] = {
      {{}, 0.5, 0},
      {{7}, 0.99, 7},
      {{3, 1, 2}, 0.5, 2},
      {{4, 1, 3, 2}, 0.5, 2},
      {{5, 1, 4, 2, 3}, 1, 5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(tillsim::Percentile(c.values, c.q), c.expected)
        << ::testing::PrintToString(c.values) << " at " << c.q;
  }
  std::vector<double> hundred;
  // Filled from 100 down to 1, so a percentile taken without sorting would give the wrong end.
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  EXPECT_DOUBLE_EQ(tillsim::Percentile(hundred, 0.99), 99);
  EXPECT_DOUBLE_EQ(tillsim::Percentile(hundred, 0.5), 50);
}

}  // namespace
}  // namespace halhq
