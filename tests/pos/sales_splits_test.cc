// Singles of split items counted on their open records, and whole items
// settled out of stock once their singles are sold.
#include "pos/sales_splits.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "pos/sales_stock.h"
#include "pos/stock_fixture.h"
#include "support/table_changes.h"
#include "support/test_databases.h"

namespace halhq::testing {
namespace {

// Stands for a missing record in the sold counts only. A balance can be negative itself, as the
// -20 below, so new_balance can't use it.
constexpr int kNoRecord = -1;

// While a record stays open, new_sold + new_balance is the pack size of 20, for example 8 + 12 or
// 40 - 20. With new_sold at kNoRecord, new_balance is not looked at.
struct SplitCase {
  const char* name;
  int open_sold;               // singles sold on the open record; kNoRecord: none
  std::vector<int> line_sold;  // singles sold per document line
  bool settled;                // a whole item leaves stock
  int new_sold;                // open record after the document; kNoRecord: none
  int new_balance;
};

class SplitSettlementTest : public ::testing::TestWithParam<SplitCase> {
 protected:
  // Item P1 comes in packs of 20 singles; 10 whole packs are in MAIN.
  void SetUp() override {
    // Ten is the base for the check on hand: 9 after a settlement, still 10 without one.
    s.Balance("P1", "MAIN", 10);
    if (GetParam().open_sold != kNoRecord) {
      s.f.Exec(
          "INSERT INTO STKTxanSplit ([CO], [Branch], [StockCode], [LinkCode], [Singles], "
          "[QtySold], [QtyBalance], [Status]) VALUES ('01', '001', 'P1', '', 20, " +
          StockFixture::N(GetParam().open_sold) + ", " +
          StockFixture::N(20 - GetParam().open_sold) + ", 'O')");
      // Kept because a settlement can close this record and open another, and the two must be told
      // apart afterwards.
      open_id = s.Text("SELECT [RecID] FROM STKTxanSplit");
    }
  }

  StockFixture s;
  // Empty when the case starts without a record; the checks on the old record are then skipped.
  std::string open_id;
};

TEST_P(SplitSettlementTest, CountsSinglesAndSettlesWholeItems) {
  const SplitCase& c = GetParam();
  s.Header({});
  int line_no = 1;
  for (int sold : c.line_sold) {
    // The singles of a line are split_qty times split_units, here sold times 1, and base_line is
    // the number in a pack. The prices for one single (2 and 2.3) differ from those of the pack
    // (40 and 46), so a mix-up would show.
    s.Line({.line_no = line_no++, .code = "P1", .qty = 1, .price_excl = 40, .price_incl = 46,
            .total_excl = 2.0 * sold, .split_code = 1, .split_qty = sold, .split_units = 1,
            .base_line = 20, .split_price_excl = 2, .split_price_incl = 2.3, .avg_excl = 30,
            .avg_incl = 34.5});
  }
  SalesDocument doc = s.Read("POSCSH", "INV1");
  ClearSQL(s.session().batch);
  // This call also gathers the split lines into doc.work.splits, which poscsh_Settle_Splits works
  // from, so it has to come first.
  ASSERT_TRUE(poscsh_Write_Stock(s.session(), doc, s.writers()));
  // Split lines post no stock of their own.
  EXPECT_TRUE(s.session().batch.Empty(1));
  // Lines of the same item gather into one row: the 10 and 8 of SettledWithRemainder are settled
  // together as 18.
  ASSERT_EQ(doc.work.splits.size(), 1u);
  ASSERT_TRUE(poscsh_Settle_Splits(s.session(), doc)) << s.session().trig.ReturnMsg;
  // The checks below read the tables, so the statements of the settlement must have run.
  ASSERT_TRUE(hal_ExecSQL(s.session(), 1));

  const std::string summed = " FROM STKTxan WHERE [RefNo] = 'SPLIT CODE SUMMED'";
  EXPECT_EQ(s.Number("SELECT COUNT(*)" + summed), c.settled ? 1 : 0);
  EXPECT_DOUBLE_EQ(s.Number("SELECT [Onhand] FROM STKBalance"), c.settled ? 9 : 10);
  if (c.settled) {
    // The movement is one whole pack at the pack's price, with 46 - 40 = 6 as its tax, however
    // many singles were sold in the document.
    EXPECT_DOUBLE_EQ(s.Number("SELECT [Qty]" + summed), 1);
    EXPECT_DOUBLE_EQ(s.Number("SELECT [Price]" + summed), 40);
    EXPECT_DOUBLE_EQ(s.Number("SELECT [TaxAmount]" + summed), 6);
    EXPECT_EQ(s.Text("SELECT [WH]" + summed), "MAIN");
    EXPECT_EQ(s.Text("SELECT [Details]" + summed), "SPLIT CODE SUMMED FROM LOOSE SALES");
    EXPECT_EQ(s.Text("SELECT [DrCr]" + summed), "C");
    // The movement is booked under SYSTEM and not under the cashier of the document.
    EXPECT_EQ(s.Text("SELECT [DTOUser]" + summed), "SYSTEM");
  }
  if (!open_id.empty()) {
    const std::string old = " FROM STKTxanSplit WHERE [RecID] = " + open_id;
    EXPECT_EQ(s.Text("SELECT [Status]" + old), c.settled ? "C" : "O");
    EXPECT_EQ(s.Text("SELECT [LastDocNo]" + old), "INV1");
    if (c.settled) {
      // A settled record closes at exactly one pack. With 5 + 18 = 23 singles it still shows 20
      // sold and 0 left; the other 3 move to a new record.
      EXPECT_EQ(s.Text("SELECT [QtySold]" + old), "20");
      EXPECT_EQ(s.Text("SELECT [QtyBalance]" + old), "0");
      EXPECT_EQ(s.Text("SELECT [STKTxanDate]" + old), "2025/03/02");
    }
  }
  const std::string open = " FROM STKTxanSplit WHERE [Status] = 'O'";
  // There is never more than one open record for the item after a document, whether it was updated
  // or replaced.
  EXPECT_EQ(s.Number("SELECT COUNT(*)" + open), c.new_sold == kNoRecord ? 0 : 1);
  if (c.new_sold != kNoRecord) {
    int total = 0;
    for (int sold : c.line_sold) total += sold;
    EXPECT_DOUBLE_EQ(s.Number("SELECT [QtySold]" + open), c.new_sold);
    EXPECT_DOUBLE_EQ(s.Number("SELECT [QtyBalance]" + open), c.new_balance);
    // The last sale is the document's full count, not what was carried over: 18 in
    // SettledWithRemainder, although the new record has only 3 sold.
    EXPECT_DOUBLE_EQ(s.Number("SELECT [LastSoldQty]" + open), total);
    EXPECT_DOUBLE_EQ(s.Number("SELECT [LastPriceExcl]" + open), 2);
    EXPECT_DOUBLE_EQ(s.Number("SELECT [Singles]" + open), 20);
  }
}

// A settlement needs 20 singles, those on the open record included, and takes one pack per
// document. OneItemPerDocument has 10 + 50 = 60, enough for three packs, but one leaves stock and
// 60 - 20 = 40 stay on the new record with a balance of 20 - 40 = -20. ExactSettlement reaches 5 +
// 15 = 20, so nothing is carried over and no record is opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitSettlementTest,
    ::testing::Values(
        SplitCase{"RecordUpdated", 5, {3}, false, 8, 12},
        SplitCase{"SettledWithRemainder", 5, {10, 8}, true, 3, 17},
        SplitCase{"ExactSettlement", 5, {15}, true, kNoRecord, 0},
        SplitCase{"OneItemPerDocument", 10, {50}, true, 40, -20},
        SplitCase{"FirstSinglesOpenARecord", kNoRecord, {5}, false, 5, 15},
        SplitCase{"WholeItemOfSinglesWithoutRecord", kNoRecord, {20}, true, kNoRecord, 0},
        SplitCase{"MoreThanAWholeItemWithoutRecord", kNoRecord, {23}, true, 3, 17}),
    [](const ::testing::TestParamInfo<SplitCase>& case_info) { return case_info.param.name; });

TEST(SplitSettlement, WholeItemStatementsAsText) {
  StockFixture s;
  s.Header({});
  SalesDocument doc = s.Read("POSCSH", "INV1");
  // In order after the two codes: 20 singles to the pack, 3 sold, the single's prices, the pack's
  // prices and its costs. The movement and the closed record both take the pack's 40 and 46; the
  // single's 2 and 2.3 appear in neither.
  const StockSplitRow row{"P1", "", 20, 3, 2, 2.3, 40, 46, 30, 34.5};
  ClearSQL(s.session().batch);
  // The 5 is the record to close. It need not exist, because only the text of the statements is
  // compared.
  poscsh_Write_SplitSummed(s.session(), doc, row, 5);
  // The DTODate columns carry the day of the run, while the transaction dates come from the
  // document, so only the former may vary.
  const std::string today = s.Today();
  EXPECT_EQ(
      s.session().batch.Text(1),
      "INSERT INTO STKTxan ( [CO], [Branch], [StockCode], [LinkCode], [TxTp], [TranDate], [AP], "
      "[DocNo],  [RefNo], [Qty], [LinkQty], [Price], [Amount], [DrCr], [TaxAmount], [TaxRate],  "
      "[TaxIndicator], [LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl],  "
      "[Adjustment], [Details], [Onhand], [WH], [RebateAmnt], [Supervisor], [BatchNo],  "
      "[DTODate], [DTOTime], [DTOUser], [DTOMacID], [KitQty], [Version], [Units], "
      "[RebateAvgExcl],  [LineNo], [Cases]    ) VALUES ( '01','001','P1','','POSCSH',"
      "'2025/03/02','202503','INV1','SPLIT CODE SUMMED','1','1','40','40','C','6','0','Y','30',"
      "'34.5','30','34.5','','SPLIT CODE SUMMED FROM LOOSE SALES','0','MAIN','0','','',"
      "'" + today + "','08:04:09','SYSTEM','TILLPC','0','1.2.3','1','0','1','0') ;\n"
      "UPDATE STKTxanSplit SET [QtySold] = '20',[QtyBalance] = '0',[LastTxTp] = 'POSCSH',"
      "[LastDocNo] = 'INV1',[LastDocDate] = '2025/03/02',[LastSoldQty] = '3',"
      "[LastPriceExcl] = '40',[LastPriceIncl] = '46',[STKTxanDate] = '2025/03/02',"
      "[Status] = 'C',[DTODate]  = '" + today + "',[DTOTime]  = '08:04:09',[DTOUser]  = 'SYSTEM',"
      "[DTOMacID] = 'TILLPC' WHERE [RecID] = '5' ;\n"
      "UPDATE STKBalance SET  Onhand = Onhand - 1  WHERE CO = '01' AND Branch = '001' AND "
      "StockCode = 'P1' AND WH = 'MAIN' ;");
}

// The return's 2 x 3 = 6 singles raise QtySold; they are not taken off, although the document is a
// return.
TEST(SplitSettlement, ReturnAddsItsSinglesLikeASale) {
  StockFixture s;
  s.Header({.tx_tp = "POSCSR", .doc_no = "RET1", .dr_cr = "C"});
  s.Line({.tx_tp = "POSCSR", .doc_no = "RET1", .code = "P1", .split_code = 1, .split_qty = 2,
          .split_units = 3, .base_line = 20});
  SalesDocument doc = s.Read("POSCSR", "RET1");
  // Fills the work tables without writing any stock, which is all the settlement needs.
  poscsh_Build_WorkTables(s.session(), doc);
  ASSERT_TRUE(poscsh_Settle_Splits(s.session(), doc));
  ASSERT_TRUE(hal_ExecSQL(s.session(), 1));
  EXPECT_EQ(s.Text("SELECT [QtySold] FROM STKTxanSplit WHERE [Status] = 'O'"), "6");
  EXPECT_EQ(s.Text("SELECT [LastTxTp] FROM STKTxanSplit"), "POSCSR");
}

// An open record that cannot be read fails the settlement with the
// database's message; it is never taken for "no open record", which would
// open a second one.
TEST(SplitSettlement, UnreadableOpenRecordFailsAndAddsNothing) {
  StockFixture s;
  s.Header({});
  s.Line({.code = "P1", .split_code = 1, .split_qty = 1, .split_units = 1, .base_line = 20});
  SalesDocument doc = s.Read("POSCSH", "INV1");
  poscsh_Build_WorkTables(s.session(), doc);
  ClearSQL(s.session().batch);
  TableChanges changes(s.f.company());
  // Done after the document is read and its work tables are built, so the settlement's own look-up
  // is the first to miss the table.
  changes.MoveAside("STKTxanSplit");

  EXPECT_FALSE(poscsh_Settle_Splits(s.session(), doc));

  EXPECT_EQ(s.session().trig.ReturnMsg,
            InEngineWords(s.f.company(), "[poscsh_Find_TxanSplitRec] SQL Error on Table: "
                                         "STKTxanSplit :-no such table: STKTxanSplit"));
  // The failure is also reported to the user interface, once, besides the message on the trigger.
  ASSERT_EQ(s.f.ui.errors.size(), 1u);
  EXPECT_EQ(s.f.ui.errors[0].ErrorNo, "999999");
  EXPECT_TRUE(s.session().batch.Empty(1));
}

}  // namespace
}  // namespace halhq::testing
