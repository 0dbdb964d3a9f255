// The Infinity step inside the processing cycle: two stores with the step on,
// each with one cash sale of today and no POSINF trigger yet, and a real
// HTTP server on 127.0.0.1 as the loyalty platform.
#include <gtest/gtest.h>

#include "infinity/batch_run.h"
#include "infinity/platform_server.h"
#include "server/cycle.h"
#include "server/server_controller.h"
#include "server/server_fixture.h"
#include "support/recording_operator.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

using demo::InsertRow;

// Runs whole cycles against store databases filled by AddStore: rows go in through `f`, the
// controller works on `session`, `platform` keeps the requests it receives, and TriggerStatus
// reads back what the cycle left in a store's file.
class CycleInfinityTest : public ::testing::Test {
 protected:
  // Company `co`, branch 001 in `file`: the step on, the platform's
  // settings, and one cash sale INV-<co> of today.
  void AddStore(const std::string& co, const std::string& file) {
    f.AddService({co, "001", "Store " + co, file, 1});
    // Adds one SYSParameter row for `co`; branch and module vary because the first row below
    // leaves both blank, while the others belong to branch 001 and module SYS.
    const auto param = [&](const std::string& branch, const std::string& mod, int no,
                           const std::string& value) {
      f.Exec(file, InsertRow("SYSParameter", {{"CO", co},
                                              {"Branch", branch},
                                              {"ModCode", mod},
                                              {"UserCode", ""},
                                              {"ParamNo", IntToStr(no)},
                                              {"ParamValue", value}}));
    };
    // Lower case with blanks around it, so the test also needs the switch to be read regardless of
    // case and padding.
    param("", "", 93, " y ");
    param("001", "SYS", 211, platform.BaseURL());
    param("001", "SYS", 212, "hq");
    param("001", "SYS", 213, "secret");
    // Header and line start from the same keys, so both belong to one document; for `co` "01" that
    // is INV-01.
    const demo::Row keys = {{"CO", co},         {"Branch", "001"},      {"SourceBranch", "001"},
                            {"TxTp", "POSCSH"}, {"DocNo", "INV-" + co}, {"Account", "CASH"}};
    demo::Row header = keys;
    header.insert(header.end(), {{"TillNo", "01"},
                                 {"TranDate", DateText(f.DatabaseToday())},
                                 {"TranTime", "08:00:00"},
                                 {"TotalIncl", "10"},
                                 {"Cash", "10"}});
    demo::Row line = keys;
    line.insert(line.end(), {{"LineNo", "1"},
                             {"StockCode", "KX"},
                             {"LinkCode", ""},
                             {"Quantity", "1"},
                             {"LineTotalIncl", "10"}});
    f.Exec(file, InsertRow("DOCHeader", header));
    f.Exec(file, InsertRow("DOCDetails", line));
    // The stock row has the same StockCode and LinkCode as the sale line, KX and blank.
    f.Exec(file, InsertRow("STKMaster", {{"CO", co},
                                         {"Branch", "001"},
                                         {"StockCode", "KX"},
                                         {"LinkCode", ""},
                                         {"Description1", "Kettle"}}));
  }

  // "none" tells a missing trigger from one whose Status is blank.
  std::string TriggerStatus(const std::string& file, const std::string& doc_no) {
    db::ResultSet rs = f.Db(file).Query(
                               "SELECT [Status] FROM SvrHQTrig WHERE [TxTp] = 'POSINF' AND "
                               "[DocNo] = " +
                               QuotedStr(doc_no));
    return rs.Empty() ? "none" : rs.AsString(0, "Status");
  }

  testing::ServerFixture f;
  testing::RecordingOperator ui;
  // Built from `ui` and `f.clock`, so it must stay declared after both.
  Session session{ui, f.clock};
  testing::PlatformServer platform;
};

TEST_F(CycleInfinityTest, EveryStoreWithTheStepOnIsSeededAndSent) {
  AddStore("01", "store1.db");
  AddStore("02", "store2.db");
  InfinitySettings settings;
  settings.second_ms = 1;
  settings.timeouts = {500, 1500};
  CycleSteps steps;
  // Captures the settings by value, as the step is moved into the controller and runs later from
  // there.
  steps.PrepareInfinityRun = [settings](Session& s, ServerFields& fields) {
    Prepare_InfinityRun(s, fields, settings);
  };
  ServerController controller(session, std::move(steps));
  ASSERT_TRUE(controller.StartUp(f.Options()));
  // With one worker store 01 is sent before store 02, which the checks by index on `got` rely on.
  session.env.Workers = 1;  // the platform's requests in grid order
  controller.Start();
  // Calls the timer handler directly, so the test runs a cycle without waiting for a timer.
  ASSERT_TRUE(controller.MainTimerTimer());

  std::vector<testing::ReceivedRequest> got = platform.Requests();
  // Stops the test here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0].body.find(R"("transactionId":"INV-01")"), std::string::npos);
  EXPECT_NE(got[1].body.find(R"("transactionId":"INV-02")"), std::string::npos);
  EXPECT_EQ(got[1].Header("X-PASSWORD"), "secret");
  // Neither store had a POSINF row before, so a status here shows that the cycle both added the
  // trigger and worked on it.
  EXPECT_EQ(TriggerStatus("store1.db", "INV-01"), "9");
  EXPECT_EQ(TriggerStatus("store2.db", "INV-02"), "9");
  // One trigger from each store, 1 + 1 = 2.
  EXPECT_EQ(controller.fields().LastCycle.processed, 2);
}

}  // namespace
}  // namespace halhq
