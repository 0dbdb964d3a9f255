// The main job end to end on the embedded default: demo databases for two
// stores, the server's start-up from its configuration file, one processing
// cycle, and every trigger of both stores finished.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/db/sqlite/session.h"
#include "support/demo_cycle.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_builder.h"

namespace halhq {
namespace {

// The types whose handler (or the dispatcher itself) finishes them "DONE".
const std::set<std::string> kHandled = {"POSVDS", "POSPUP", "POSVCA", "POSVCS", "POSDSB",
                                        "POSDBP", "POSDSR", "POSCBK", "POSCSH", "POSCSR",
                                        "POSASL", "POSART"};

TEST(MainJobTest, OneCycleFinishesEveryTriggerOfEveryStore) {
  testing::TempDir dir;
  FixedClock clock{LocalTime{2026, 12, 16, 9, 30, 0}};
  demo::DemoOptions demo;
  demo.folder = dir.File("data");
  demo.stores = 4;  // store 4 is a branch of its own, beyond 001..003
  demo.documents = 5;
  demo::DemoLayout layout = demo::BuildDemo(demo, clock);

  testing::RecordingOperator ui;
  ASSERT_TRUE(testing::RunDemoCycle(demo, dir, ui, clock)) << ::testing::PrintToString(ui.log);

  EXPECT_TRUE(ui.boxes.empty()) << ::testing::PrintToString(ui.boxes);
  EXPECT_TRUE(ui.errors.empty());
  for (const std::string& path : layout.store_paths) {
    auto store = db::sqlite::SqliteConnection::Open(path, clock);
    db::ResultSet rows = store->Query(
        "SELECT [Status], [TxTp], [ReturnMsg], [ProcessUser] FROM SvrHQTrig ORDER BY [RecID]");
    ASSERT_EQ(rows.RecordCount(), 16u) << path;  // 5 documents and 11 other types
    for (size_t r = 0; r < rows.RecordCount(); ++r) {
      EXPECT_EQ(rows.AsString(r, "Status"), "9") << path << " row " << r;
      EXPECT_EQ(rows.AsString(r, "ProcessUser"), "HQSERVER");
      const std::string tx_tp = rows.AsString(r, "TxTp");
      const std::string message = rows.AsString(r, "ReturnMsg");
      if (kHandled.count(tx_tp) || tx_tp.rfind("DEB", 0) == 0) {
        EXPECT_TRUE(message.ends_with("...DONE")) << message;
      } else {
        EXPECT_EQ(message, "Transaction Type NOT Handled by the Server");
      }
    }
  }
  // The till events of store 1: a pick-up of 775 (500 cash, 200 cards, 50
  // vouchers, 25 transfers), pay-outs of 120, 0 and -20, and the unpaid
  // voucher sent to the branch's offline till 02.
  auto store1 = db::sqlite::SqliteConnection::Open(layout.store_paths[0], clock);
  auto number = [&](const std::string& sql) {
    db::ResultSet rs = store1->Query(sql);
    return rs.Empty() ? -1.0 : rs.AsDouble(0, rs.Columns().at(0));
  };
  // Its five sales documents: two cash sales, a cash return, an account sale
  // and an account return, three lines each. Cash documents leave a sale and
  // a payment row, account documents one row and three balanced GL rows.
  EXPECT_DOUBLE_EQ(number("SELECT COUNT(*) FROM DEBTxan WHERE [TxTp] IN ('POSCSH', 'POSPMC', "
                          "'POSCSR', 'POSPCR', 'POSASL', 'POSART')"),
                   8);
  EXPECT_DOUBLE_EQ(number("SELECT COUNT(*) FROM GLGAccTxans WHERE [TxTp] IN ('POSASL', 'POSART')"),
                   6);
  EXPECT_NEAR(number("SELECT SUM([Debit]) - SUM([Credit]) FROM GLGAccTxans"), 0, 1e-9);
  EXPECT_DOUBLE_EQ(number("SELECT COUNT(*) FROM STKTxan WHERE [TxTp] IN ('POSCSH', 'POSCSR', "
                          "'POSASL', 'POSART')"),
                   15);
  const std::string till01 = " FROM POSTillMaster WHERE [Branch] = '001' AND [TillNo] = '01'";
  EXPECT_DOUBLE_EQ(number("SELECT [PickUps]" + till01), 775);
  EXPECT_DOUBLE_EQ(number("SELECT [Payouts]" + till01), 100);
  const std::string office = " FROM POSCOFTillMst WHERE [Branch] = '001' AND [COFTillNo] = '99'";
  EXPECT_DOUBLE_EQ(number("SELECT [CASH]" + office), 500);
  EXPECT_DOUBLE_EQ(number("SELECT [CreditCards]" + office), 200);
  EXPECT_DOUBLE_EQ(number("SELECT [Vouchers]" + office), 50);
  EXPECT_DOUBLE_EQ(number("SELECT COUNT(*) FROM SvrTrig WHERE [TxTp] = 'OTLSVR' AND "
                          "[SubAccount] = 'POSVCA' AND [DocNo] = '001-V1' AND [Branch] = '001' "
                          "AND [TillNo] = '02'"),
                   1);
  // The debtor changes read from the branches' master: D1001 updated at
  // each store under branch 001, which keeps the debtors of every store;
  // D1003 deleted at store 1; D1001's payment posted and its balance rebuilt.
  EXPECT_EQ(store1->Query("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'")
                .AsString(0, "Name"),
            "Corner Cafe & Bakery");
  EXPECT_TRUE(store1->Query("SELECT [RecID] FROM DEBMaster WHERE [Account] = 'D1003'").Empty());
  EXPECT_EQ(store1->Query("SELECT COUNT(*) AS N FROM DEBTxan WHERE [DocNo] = '001-R0001'")
                .AsInt(0, "N"),
            1);
  EXPECT_FALSE(store1->Query("SELECT [RecID] FROM DEBBalance WHERE [Account] = 'D1001'").Empty());
  auto store2 = db::sqlite::SqliteConnection::Open(layout.store_paths[1], clock);
  EXPECT_EQ(store2->Query("SELECT [Name] FROM DEBMaster WHERE [Branch] = '001' AND "
                          "[Account] = 'D1001'")
                .AsString(0, "Name"),
            "Corner Cafe & Bakery");
  EXPECT_TRUE(ui.Logged("store01.db - Triggers to Process : 16...Done"));
  EXPECT_TRUE(ui.Logged("store02.db - Triggers to Process : 16...Done"));
  EXPECT_TRUE(ui.Logged("store04.db - Triggers to Process : 16...Done"));
  EXPECT_TRUE(ui.Logged("------->> Processing Server: 4 / 4 ... DONE"));
}

}  // namespace
}  // namespace halhq
