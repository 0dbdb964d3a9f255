// The busy store day of the demo builder, posted by one in-process cycle:
// every trigger type ends as the server finishes it, with the postings that
// type makes; and the books' fingerprint notices what a faulty run leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/db/sqlite/session.h"
#include "support/query_text.h"
#include "support/demo_cycle.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/store_day_rows.h"
#include "tools/fault/ledger_fingerprint.h"

namespace halhq {
namespace {

// Each test gets its own folder, database and posted day, because gtest builds a new fixture
// object per test. A test may therefore damage the store, as FingerprintTest does, without
// touching the next one.
class StoreDayTest : public ::testing::Test {
 protected:
  // Two turns of the day, posted by one cycle.
  void SetUp() override {
    demo::DemoOptions demo;
    demo.folder = dir.File("data");
    demo.stores = 1;
    // The expected counts below depend on this factor of two: a type that comes once a turn shows
    // 2. Changing the number of turns means reworking them.
    demo.documents = 2 * demo::StoreDayTurnLength();
    demo.store_day = true;
    const demo::DemoLayout layout = demo::BuildDemo(demo, clock);
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test reaches a
    // null store.
    ASSERT_TRUE(testing::RunDemoCycle(demo, dir, ui, clock));
    store = db::sqlite::SqliteConnection::Open(layout.store_paths.at(0), clock);
  }

  std::string Text(const std::string& sql, const std::string& row_sep = ",") {
    return testing::RowsText(*store, sql, " ", row_sep);
  }

  // Members are destroyed in reverse order, so the connection in store closes before the clock it
  // was opened with and the folder holding its file go away.
  testing::TempDir dir;
  FixedClock clock{LocalTime{2026, 12, 16, 5, 30, 0}};
  testing::RecordingOperator ui;
  std::unique_ptr<db::Connection> store;
};

TEST_F(StoreDayTest, EveryTypeEndsAsTheServerFinishesIt) {
  // The counts add up to 44, which is 22 triggers for each of the two turns. POSCSH has 2 with
  // status 2 and 8 with status 9, so five per turn.
  EXPECT_EQ(Text("SELECT [TxTp], [Status], COUNT(*) FROM SvrHQTrig GROUP BY [TxTp], [Status] "
                 "ORDER BY [TxTp], [Status]"),
            "DEBMS 9 2,DEBMSD 9 2,DEBPMT 9 2,POSART 9 2,POSASL 9 4,POSCBK 9 2,POSCSH 2 2,"
            "POSCSH 9 8,POSCSR 9 2,POSDBP 9 2,POSDSB 9 2,POSDSR 9 2,POSPUP 2 2,POSPUP 9 2,"
            "POSVCA 9 2,POSVCS 9 2,POSVDS 9 2,STKUPD 9 2");
  // Ordering by RecID shows the turns one after the other: a sale and a pick-up without source
  // rows, then the same pair again. These are the four triggers counted with status 2 above.
  EXPECT_EQ(Text("SELECT [ReturnMsg] FROM SvrHQTrig WHERE [Status] = '2' ORDER BY [RecID]", "|"),
            "[HQ-POSCSH-003] NO DocHeader Record Found|[poppup_Read_Pickup] Source DATA NOT "
            "FOUND|[HQ-POSCSH-003] NO DocHeader Record Found|[poppup_Read_Pickup] Source DATA "
            "NOT FOUND");
  EXPECT_EQ(Text("SELECT DISTINCT [ReturnMsg] FROM SvrHQTrig WHERE [TxTp] = 'STKUPD'"),
            "Transaction Type NOT Handled by the Server");
}

TEST_F(StoreDayTest, KitsSplitItemsVouchersAndFollowUpsArePosted) {
  // Two cash kit sales and two account sales with a kit: three components each.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM STKTxan WHERE [Details] = 'KitSale on Item: HAMPER1'"),
            "12");
  EXPECT_EQ(Text("SELECT [StockCode], SUM([SaleQty]) FROM STKKitSales GROUP BY [StockCode]"),
            "HAMPER1 5");
  // Loose eggs: 11 and 16 singles sold, a tray of 18 out of stock, 9 on the open record.
  EXPECT_EQ(Text("SELECT COUNT(*) FROM STKTxan WHERE [RefNo] = 'SPLIT CODE SUMMED' AND "
                 "[StockCode] = 'EGGS18' AND [WH] = '01'"),
            "1");
  // The singles come to 11 + 16 = 27; the closed record takes 18 of them and 27 - 18 = 9 stay on
  // the open one.
  EXPECT_EQ(Text("SELECT [Status], [QtySold] FROM STKTxanSplit ORDER BY [RecID]"), "C 18,O 9");
  EXPECT_EQ(Text("SELECT [VoucherNo], [Status], [PaidDocNo] FROM POSVouchers WHERE "
                 "[VoucherNo] LIKE '001-VR%' ORDER BY [VoucherNo]"),
            "001-VR00001 P 001-V00001,001-VR00002 P 001-V00002");
  // The double space in "DEBMS  4" is an empty SubAccount between the type and the count.
  EXPECT_EQ(Text("SELECT [TxTp], [SubAccount], COUNT(*) FROM SvrTrig GROUP BY [TxTp], "
                 "[SubAccount] ORDER BY [TxTp], [SubAccount]"),
            "DEBMS  4,DEBMSD  4,DSPINV  2,OTLSVR POSVCA 2,OTLSVR POSVCU 2");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM DEBMaster WHERE [Account] LIKE 'X%'"), "0");
  EXPECT_EQ(Text("SELECT COUNT(*) FROM DEBTxan WHERE [TxTp] = 'DEBPMT'"), "2");
  // Rounding to four places keeps a tiny floating-point remainder of the two sums out of the
  // compared text.
  EXPECT_EQ(Text("SELECT ROUND(SUM([Debit]) - SUM([Credit]), 4) FROM GLGAccTxans"), "0");
}

// What a faulty run leaves, and the figure or problem that shows it.
struct FaultCase {
  // Becomes the test name's suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* fault;      // statements on the posted store
  const char* difference; // a line FingerprintDifferences gives; "" for none
  const char* problem;    // a line LedgerProblems gives; "" for none
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class FingerprintTest : public StoreDayTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FingerprintTest, ShowsTheFault) {
  // Must be taken before the fault is executed, as it is the clean side of the comparison.
  const fault::LedgerFingerprint clean = fault::TakeFingerprint(*store);
  EXPECT_TRUE(fault::LedgerProblems(*store).empty());
  store->Execute(GetParam().fault);
  // The clean fingerprint goes first, so a line ending "1 / 2" reads clean, then faulty.
  const std::vector<std::string> differences =
      fault::FingerprintDifferences(clean, fault::TakeFingerprint(*store));
  const std::vector<std::string> problems = fault::LedgerProblems(*store);
  // The expected line must match a whole entry, but other differences may stand beside it.
  EXPECT_NE(std::find(differences.begin(), differences.end(), GetParam().difference),
            differences.end())
      << ::testing::PrintToString(differences);
  // An empty problem marks a fault that the store's own check does not report, so only the
  // comparison with a clean fingerprint shows it.
  if (*GetParam().problem == '\0') {
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  } else {
    // Here the list must hold exactly this one problem, so a fault that also upsets another check
    // fails the case.
    EXPECT_EQ(problems, std::vector<std::string>{GetParam().problem});
  }
}

// The expected figures belong to the two-turn day of SetUp: the voucher case turns one of the two
// paid vouchers back, hence 2 / 1. The last case changes no quantity, only the order of movements,
// which a sum of running balances notices: -2 then -3 runs -2, -5 and sums to -7, while -3 then -2
// runs -3, -5 and sums to -8, though both end at -5.
INSTANTIATE_TEST_SUITE_P(
    Faults, FingerprintTest,
    ::testing::Values(
        FaultCase{"DocumentPostedTwice",
                  "INSERT INTO DEBTxan ([CO], [Branch], [TxTp], [DocNo], [Account], [Amount]) "
                  "SELECT [CO], [Branch], [TxTp], [DocNo], [Account], [Amount] FROM DEBTxan "
                  "WHERE [DocNo] = '001-A00001'",
                  "DEBTxan rows of POSASL 001-A00001: 1 / 2",
                  "DEBTxan holds 2 rows of POSASL 001-A00001 for account D1002 of branch 001"},
        FaultCase{"TriggerLeftClaimed", "UPDATE SvrHQTrig SET [Status] = 'P' WHERE [RecID] = 1",
                  "trigger 0000001 (POSCSH 001-S00001) status: 9 / P",
                  "trigger 0000001 (POSCSH 001-S00001) ends \"P\" instead of \"9\" or \"2\""},
        FaultCase{"VoucherLeftUnpaid",
                  "UPDATE POSVouchers SET [Status] = 'U', [PaidTxTp] = '' WHERE [VoucherNo] = "
                  "'001-VR00001'",
                  "POSVouchers rows of Status 'P' PaidTxTp 'POSCSH': 2 / 1", ""},
        FaultCase{"TillTotalLost", "UPDATE POSTillMaster SET [Payouts] = 0",
                  "POSTillMaster sum(Payouts): 13 / 0", ""},
        FaultCase{"MovementsInAnotherOrder",
                  "UPDATE STKTxan SET [RecID] = -[RecID] WHERE [StockCode] = 'MILK2L' AND "
                  "[DocNo] = '001-C00001'",
                  "stock card 001/MILK2L//01 sum of running balances: -77 / -65", ""}),
    [](const ::testing::TestParamInfo<FaultCase>& fault_case) { return fault_case.param.name; });

}  // namespace
}  // namespace halhq
