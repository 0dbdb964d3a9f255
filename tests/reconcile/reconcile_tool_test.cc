// halhq-reconcile end to end on the embedded default: two demo stores whose
// day the server posted in one cycle, the program run with the server's
// configuration file, its output and exit status.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "support/demo_cycle.h"
#include "support/recording_operator.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"

namespace halhq {
namespace {

// Runs the reconcile program as a separate process against two SQLite demo stores and judges it by
// standard output and exit status. SetUp builds the stores and has one server cycle post their
// day, so each test starts from a clean state. A test may then damage a store through ExecStore
// before it calls Reconcile. The exit status combines bits, 1 for differences and 2 for an
// unreachable store, while 64 stands for wrong usage.
class ReconcileToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_ON_TEST_SERVER("the demo installation and the program's configuration are SQLite files");
    demo::DemoOptions demo;
    demo.folder = dir_.File("data");
    demo.stores = 2;
    demo.documents = 5;
    layout_ = demo::BuildDemo(demo, clock_);
    config_ = dir_.File("MSHelp16.cnf");
    testing::RecordingOperator ui;
    // A fatal failure here keeps the test bodies from running against stores that were never
    // posted.
    ASSERT_TRUE(testing::RunDemoCycle(demo, dir_, ui, clock_));
  }

  // The program with `args` after --config; standard output only.
  testing::ShellRun Reconcile(const std::string& args) {
    // The arguments go to the shell as they are, so a test quotes a value with blanks itself.
    // Standard error is dropped to leave output that can be parsed as JSON or compared as CSV.
    return testing::RunShell(
        std::string(HALHQ_RECONCILE_TOOL) + " --config '" + config_ + "' " + args,
        testing::StdErr::kDropped);
  }

  // `store` counts from 0: 0 is branch 001 in store01.db and 1 is branch 002 in store02.db.
  void ExecStore(int store, const std::string& sql) {
    db::sqlite::SqliteConnection::Open(layout_.store_paths[store], clock_)->Execute(sql);
  }

  testing::TempDir dir_;
  // Dates the demo's day 2025/03/02. The program does not see this clock, so the tests pass --date
  // to reach that day.
  FixedClock clock_{LocalTime{2025, 3, 2, 9, 30, 0}};
  demo::DemoLayout layout_;
  std::string config_;
};

TEST_F(ReconcileToolTest, PostedDayIsCleanInEveryFormat) {
  testing::ShellRun text = Reconcile("--date 2025/03/02");
  EXPECT_EQ(text.status, 0) << text.out;
  EXPECT_NE(text.out.find("01/001 Demo Store 1 [store01.db] 2025/03/02: 5 documents, 16 triggers, "
                          "clean"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("01/002 Demo Store 2 [store02.db] 2025/03/02: 5 documents, 16 triggers, "
                          "clean"),
            std::string::npos);
  // The same day written the ISO way.
  testing::ShellRun iso = Reconcile("--date 2027-01-03");
  EXPECT_EQ(iso.status, 0) << iso.out;
  EXPECT_NE(iso.out.find("Reconciliation of 2027/01/03\n01/001 Demo Store 1 [store01.db] "
                         "2027/01/03: 0 documents, 0 triggers, clean"),
            std::string::npos)
      << iso.out;

  testing::ShellRun json = Reconcile("--date 2025/03/02 --json");
  EXPECT_EQ(json.status, 0);
  nlohmann::json j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["date"], "2025/03/02");
  EXPECT_EQ(j["clean"], true);
  ASSERT_EQ(j["stores"].size(), 2u);
  EXPECT_EQ(j["stores"][1]["branch"], "002");
  // All seven checks are listed even when none found anything, so a reader can rely on their
  // positions.
  EXPECT_EQ(j["stores"][1]["checks"].size(), 7u);
  EXPECT_EQ(j["stores"][1]["documents"], 5);
  EXPECT_EQ(j["stores"][1]["triggers"], 16);
  EXPECT_EQ(j["stores"][1]["checks"][6]["check"], "debtor_balances");

  testing::ShellRun csv = Reconcile("--date 2025/03/02 --csv");
  EXPECT_EQ(csv.status, 0);
  // A clean day gives the header line and no rows.
  EXPECT_EQ(csv.out,
            "company,branch,store,database,date,check,problem,tx_tp,doc_no,account,period,trace,"
            "stock_code,link_code,rec_id,status,expected,found,message\n");
}

TEST_F(ReconcileToolTest, DifferenceGivesOneAndNamesTheDocument) {
  ExecStore(1, "DELETE FROM DEBTxan WHERE [DocNo] = '002-00001' AND [TxTp] = 'POSCSH'");
  testing::ShellRun all = Reconcile("--date 2025/03/02");
  EXPECT_EQ(all.status, 1) << all.out;
  EXPECT_NE(all.out.find("POSCSH 002-00001 account CASH: document row missing"), std::string::npos)
      << all.out;

  // The faulty store is 002, so limiting the run to 01-001 brings the status back to 0.
  testing::ShellRun one = Reconcile("--date 2025/03/02 --store 01-001 --json");
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(nlohmann::json::parse(one.out)["stores"].size(), 1u);

  testing::ShellRun csv = Reconcile("--date 2025/03/02 --store 'Demo Store 2' --csv");
  EXPECT_EQ(csv.status, 1);
  // Six empty fields, period to status, follow the account; the text searched for stops just
  // before the expected amount.
  EXPECT_NE(csv.out.find("01,002,Demo Store 2,store02.db,2025/03/02,debtor_rows,document row "
                         "missing,POSCSH,002-00001,CASH,,,,,,,"),
            std::string::npos)
      << csv.out;
}

// A failed trigger whose number and message are not UTF-8 (the program
// aborted on them): the report is JSON with U+FFFD where the bad byte was.
TEST_F(ReconcileToolTest, TriggerThatIsNotUtf8IsReportedAsJson) {
  ExecStore(0, "UPDATE SvrHQTrig SET [Status] = '2', [DocNo] = CAST(x'4752C328' AS TEXT), "
               "[ReturnMsg] = CAST(x'4752C328' AS TEXT) WHERE [RecID] = 1");
  testing::ShellRun json = Reconcile("--date 2025/03/02 --store 01-001 --json");
  EXPECT_EQ(json.status, 1) << json.out;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  const nlohmann::json& unfinished = j["stores"][0]["checks"][2];
  EXPECT_EQ(unfinished["check"], "unfinished_triggers");
  ASSERT_EQ(unfinished["rows"].size(), 1u) << json.out;
  // EF BF BD is U+FFFD in UTF-8. Only the bad byte is replaced; the "(" after it survives.
  EXPECT_EQ(unfinished["rows"][0]["doc_no"], "GR\xEF\xBF\xBD(");
  EXPECT_EQ(unfinished["rows"][0]["message"], "GR\xEF\xBF\xBD(");
}

// Differences in one store and another unreachable: both bits (3).
TEST_F(ReconcileToolTest, UnreachableStoreGivesTwoAndTheOthersAreReconciled) {
  // The program finds its stores through vcServices in the common database, so pointing branch 002
  // at a path that does not exist is enough to make it unreachable.
  db::sqlite::SqliteConnection::Open(layout_.common_path, clock_)
      ->Execute("UPDATE vcServices SET [LocDBDBase] = 'gone/store.db' WHERE [DefBranch] = '002'");
  ExecStore(0, "UPDATE DEBBalance SET [DCurr] = [DCurr] + 1");
  testing::ShellRun json = Reconcile("--date 2025/03/02 --json");
  // 1 for the differences in the first store plus 2 for the unreachable second one; neither hides
  // the other.
  EXPECT_EQ(json.status, 3) << json.out;
  nlohmann::json j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["stores"][0]["reachable"], true);
  EXPECT_GT(j["stores"][0]["differences"], 0);
  EXPECT_EQ(j["stores"][1]["reachable"], false);
  EXPECT_NE(j["stores"][1]["error"], "");
}

TEST_F(ReconcileToolTest, DefaultDayIsYesterdayByTheServerDate) {
  testing::ShellRun run = Reconcile("");
  EXPECT_EQ(run.status, 0) << run.out;  // nothing was sold that day
  // The program runs on the real date, so the expected day comes from SystemClock and not from
  // clock_.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "Reconciliation of " + DateText(AddDays(SystemClock().Now(), -1)));
}

TEST_F(ReconcileToolTest, BadUsageGives64) {
  // A day that does not exist in either notation, mixed separators, two output formats at once, an
  // option without its value, an unknown store and an unknown option.
  for (const char* args : {"--date 2025-02-30", "--date 2025/02/30", "--date 2025/03-02",
                           "--json --csv", "--store", "--store nowhere", "--frobnicate"}) {
    EXPECT_EQ(Reconcile(args).status, 64) << args;
  }
  testing::ShellRun help = Reconcile("--help");
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 tests whether the output starts with this text.
  EXPECT_EQ(help.out.rfind("Usage: halhq-reconcile", 0), 0u) << help.out;
}

}  // namespace
}  // namespace halhq
