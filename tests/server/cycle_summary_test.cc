// The end of a cycle: one summary line per store with the cycle's claimed,
// done and failed triggers and its seconds; the last clean cycle per store.
#include "server/cycle_summary.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "server/health_fixture.h"
#include "server/health_report.h"
#include "server/server_controller.h"
#include "server/store_alerts.h"
#include "support/recording_operator.h"
#include "support/table_changes.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using testing::HealthFixture;
using testing::RecordingOperator;
using testing::TableChanges;
using testing::TrigRow;

// Drives a ServerController through whole cycles over two stores, one with a database and one
// whose file is not created, and checks what each cycle leaves behind. The constructor queues
// three sales triggers, wires the log-in and claim steps to flags of the fixture, and starts the
// controller. A test then sets a flag, a handler or the clock, calls Cycle, and reads the result
// from the log through Summary and from the controller's figures through Store. Queue, figures and
// clock carry over from one cycle to the next within a test.
class CycleSummaryTest : public ::testing::Test {
 protected:
  CycleSummaryTest() {
    f.AddService({"01", "001", "Main Street", "store1.db"});
    f.AddService({"02", "001", "Harbour", "gone.db", 5, /*create=*/false});
    // Done triggers carry the database's date; "done today" counts by the clock.
    day = f.ClockOnDatabaseDay(8, 4, 9);
    store1 = f.DbName("store1.db");
    for (const char* doc : {"INV001", "BAD", "INV002"}) {
      TrigRow t{"0", "POSCSH", day, "08:00:00", "", "", ""};
      t.doc_no = doc;
      f.InsertTrigger("store1.db", t);
    }
    // The outcome depends on the document number: BAD returns false with a message and counts as
    // failed, INV001 and INV002 get status 9 and count as done. That gives claimed 3, done 2,
    // failed 1.
    handlers.sales = [](Session& s) {
      if (s.trig.TrigDocNo == "BAD") {
        s.trig.ReturnMsg = "[HQ-POSCSH-003] NO DocHeader Record Found";
        return false;
      }
      s.trig.TrigStatus = "9";
      return true;
    };
    CycleSteps steps;
    // The flag is read at each call, so a test can change it between cycles. When it is set,
    // sli_LogIn does not run and leaves no reason text of its own.
    steps.LogIn = [this](Session& s) { return !fail_log_in && sli_LogIn(s); };
    steps.ClaimTriggers = [this](Session& s) {
      hq_ClaimTriggers(s, handlers);
      // The table is moved after the claim has run, so the claim itself succeeds and the later
      // reading of the queue figures is what fails. The pointer keeps a second cycle from moving
      // it again.
      if (break_queue && !queue_moved) {
        queue_moved = std::make_unique<TableChanges>(f.Db("store1.db"));
        queue_moved->MoveAside("SvrHQTrig");
      }
    };
    controller = std::make_unique<ServerController>(session, std::move(steps));
    EXPECT_TRUE(controller->StartUp(f.Options()));
    controller->Start();
  }

  // The summary lines of the last cycle, seconds shown as "N".
  std::vector<std::string> Summary() {
    std::vector<std::string> lines;
    for (const std::string& line : ui.log) {
      std::string text = line.substr(line.find("]  ") + 3);
      if (text.rfind("Summary ", 0) != 0) continue;
      // The duration differs from run to run, so a text such as "0.3 seconds" becomes "N seconds"
      // and whole lines can be compared.
      lines.push_back(std::regex_replace(text, std::regex("[0-9]+\\.[0-9] seconds"), "N seconds"));
    }
    return lines;
  }

  void Cycle() {
    // Without this, Summary would also return the lines of earlier cycles.
    ui.log.clear();
    ASSERT_TRUE(controller->MainTimerTimer());
  }

  // The index follows the order of the AddService calls: 0 is Main Street, 1 is Harbour.
  const StoreCycle& Store(int i) { return controller->fields().StoreCycles.at(i); }

  // Declaration order matters: session takes ui and f.clock, so both come before it, and the
  // controller, declared after session, is destroyed before it.
  HealthFixture f;
  RecordingOperator ui;
  Session session{ui, f.clock};
  TriggerHandlers handlers;
  bool fail_log_in = false;
  bool break_queue = false;
  std::unique_ptr<TableChanges> queue_moved;
  std::unique_ptr<ServerController> controller;
  std::string day, store1;
};

TEST_F(CycleSummaryTest, OneLinePerStoreWithTheCycleFigures) {
  Cycle();
  EXPECT_EQ(Summary(),
            (std::vector<std::string>{
                "Summary [" + store1 + "] Main Street : claimed 3, done 2, failed 1, N seconds",
                "Summary [" + f.DbName("gone.db") +
                    "] Harbour : claimed 0, done 0, failed 0, N seconds - NOT PROCESSED: " +
                    OneLine(Store(1).error)}));
  // The summary ends the cycle.
  ASSERT_GE(ui.log.size(), 2u);
  EXPECT_NE(ui.log[ui.log.size() - 2].find("Summary [" + store1 + "]"), std::string::npos);
  EXPECT_NE(ui.log.back().find("Summary [" + f.DbName("gone.db") + "]"), std::string::npos);
  EXPECT_TRUE(Store(0).reached);
  // A failed trigger does not make the cycle unclean: BAD failed, yet the store was reached and
  // its database worked.
  EXPECT_TRUE(Store(0).clean);
  EXPECT_GE(Store(0).seconds, 0.0);
  EXPECT_EQ(Store(0).queue.failed, 1);
  EXPECT_EQ(Store(0).queue.done_today, 2);
  EXPECT_EQ(Store(0).last_clean_cycle, day + " 08:04:09");
  EXPECT_FALSE(Store(1).reached);
  EXPECT_FALSE(Store(1).clean);
  EXPECT_EQ(Store(1).error.rfind("DataUHAL.HalcyonConnect - Failed to connect", 0), 0u);
  EXPECT_EQ(Store(1).last_clean_cycle, "");

  Cycle();  // nothing waits any more
  EXPECT_EQ(Summary()[0],
            "Summary [" + store1 + "] Main Street : claimed 0, done 0, failed 0, N seconds");
}

TEST_F(CycleSummaryTest, LastCleanCycleSurvivesALogInOrDatabaseFailure) {
  Cycle();
  // Each cycle gets its own time, so the stamp shows which one set it: 08:04:09 must outlast the
  // failures at 08:10 and 08:20, and 08:30 replaces it.
  f.ClockOnDatabaseDay(8, 10, 0);
  fail_log_in = true;
  Cycle();
  EXPECT_FALSE(Store(0).reached);
  EXPECT_FALSE(Store(0).clean);
  EXPECT_EQ(Store(0).last_clean_cycle, day + " 08:04:09");
  EXPECT_EQ(Summary()[0],
            "Summary [" + store1 + "] Main Street : claimed 0, done 0, failed 0, N seconds - NOT "
            "PROCESSED: log-in failed");

  fail_log_in = false;
  break_queue = true;
  f.ClockOnDatabaseDay(8, 20, 0);
  Cycle();
  // Unlike the failed log-in, the store counts as reached here, because the fault came after the
  // claim.
  EXPECT_TRUE(Store(0).reached);
  EXPECT_FALSE(Store(0).clean);
  EXPECT_EQ(Store(0).last_clean_cycle, day + " 08:04:09");
  EXPECT_EQ(Store(0).error.rfind("SQL Error reading SvrHQTrig: ", 0), 0u) << Store(0).error;
  EXPECT_TRUE(ui.Logged("Store health of [" + store1 + "]: " + Store(0).error));
  EXPECT_EQ(Summary()[0],
            "Summary [" + store1 +
                "] Main Street : claimed 0, done 0, failed 0, N seconds - DATABASE "
            "ERROR: " +
                Store(0).error);

  // The table must be back before the next cycle reads the queue.
  queue_moved->Undo();
  break_queue = false;
  f.ClockOnDatabaseDay(8, 30, 0);
  Cycle();
  EXPECT_TRUE(Store(0).clean);
  EXPECT_EQ(Store(0).last_clean_cycle, day + " 08:30:00");
}

// A wrong service password: the box's text is the reason everywhere the
// store's failure is told (log line, summary, store figures).
TEST_F(CycleSummaryTest, WrongPasswordGivesItsReason) {
  f.Exec("store1.db", "UPDATE SysUser SET [UserPswd] = 'other'");
  Cycle();
  EXPECT_EQ(ui.boxes, std::vector<std::string>{"Password is INVALID"});
  EXPECT_TRUE(ui.Logged("Processing ERROR: Password is INVALID - Store : [" + store1 +
                        "] Main Street"));
  EXPECT_EQ(Store(0).error, "log-in failed: Password is INVALID");
  EXPECT_EQ(Summary()[0],
            "Summary [" + store1 +
                "] Main Street : claimed 0, done 0, failed 0, N seconds - NOT "
                "PROCESSED: log-in failed: Password is INVALID");
}

// The store's database refuses a write midway through the claim (the file
// may not be written while INV002 posts): the pass ends with the database's
// message in the summary, the health and the alert; the document waits,
// failed by nothing, and posts at the next cycle.
TEST_F(CycleSummaryTest, StoreThatRefusesTheWorkEndsItsPassWithTheDatabasesMessage) {
  if (testing::OnTestServer()) GTEST_SKIP() << "a connection that may not write is SQLite's";
  bool refuse_writes = true;
  // The fixture's handler is copied before it is replaced; the new one captures that copy, since
  // calling handlers.sales from inside would call itself. The flag is captured by reference so
  // that clearing it later takes effect.
  const TriggerHandler post = handlers.sales;
  handlers.sales = [&refuse_writes, post](Session& s) {
    if (!refuse_writes || s.trig.TrigDocNo != "INV002") return post(s);
    s.db.halcyon->Execute("PRAGMA query_only = 1");
    // The condition selects no row, as RecID starts at 1, but SQLite refuses the UPDATE all the
    // same while query_only is on.
    AddSQL(s.batch, "UPDATE SvrHQTrig SET [Text1] = [Text1] WHERE [RecID] = 0", "NEW");
    const bool posted = hal_ExecSQL(s, 1);
    s.db.halcyon->Execute("PRAGMA query_only = 0");  // room again for the release
    s.trig.ReturnMsg = "[HQ-POSCSH-005] not posted: " + s.ErrorText;
    return posted;
  };
  Cycle();
  const std::string why = "attempt to write a readonly database";
  // Of the three claimed, INV001 is done, BAD failed and INV002 is neither, which leaves 3 - 1 - 1
  // = 1 waiting.
  EXPECT_EQ(Summary()[0], "Summary [" + store1 +
                              "] Main Street : claimed 3, done 1, failed 1, N seconds - DATABASE "
                              "ERROR: " +
                              why);
  EXPECT_TRUE(Store(0).reached);
  EXPECT_FALSE(Store(0).clean);
  EXPECT_TRUE(Store(0).store_fault);
  EXPECT_EQ(Store(0).queue.waiting, 1);
  EXPECT_EQ(Store(0).queue.claimed, 0);
  EXPECT_EQ(Store(0).queue.failed, 1);  // BAD's own failure
  // This stays 0 although INV001 posted, so it does not count done triggers.
  EXPECT_EQ(controller->fields().LastCycle.processed, 0);

  const StoreHealth health = HealthFromCycle(controller->fields().grdStores.Rows()[0], Store(0));
  // Health reports the store as unreachable even though the cycle reached it, because work that
  // its database refuses cannot be posted.
  EXPECT_FALSE(health.reachable);
  EXPECT_EQ(health.error, "DATABASE ERROR: " + why);
  EXPECT_EQ(HealthCells(health).back(), "DATABASE ERROR: " + why);
  const nlohmann::json json = HealthJson({health}, session.env.Alerts, f.clock.Now());
  EXPECT_EQ(json["stores"][0]["error"], "DATABASE ERROR: " + why);
  EXPECT_EQ(json["healthy"], false);
  const nlohmann::json alert = nlohmann::json::parse(
      AlertMessage({health, "unreachable", true}, session.env.Alerts, "t", "t", "HQ"));
  EXPECT_EQ(alert["message"],
            "Main Street [" + store1 + "]: cannot be posted to: DATABASE ERROR: " + why);
  EXPECT_EQ(alert["figures"]["error"], "DATABASE ERROR: " + why);

  refuse_writes = false;
  Cycle();
  // INV002 alone is claimed again; BAD keeps its failed state and is not retried.
  EXPECT_EQ(Summary()[0],
            "Summary [" + store1 + "] Main Street : claimed 1, done 1, failed 0, N seconds");
  EXPECT_TRUE(Store(0).clean);
  EXPECT_EQ(Store(0).queue.waiting, 0);
}

}  // namespace
}  // namespace halhq
