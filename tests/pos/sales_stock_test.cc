// Stock balances, daily statistics and stock movements of sales documents,
// built into the document's batch and then run on a real company database.
#include "pos/sales_stock.h"

#include <gtest/gtest.h>

#include "core/sql_batch.h"
#include "pos/stock_fixture.h"

namespace halhq::testing {
namespace {

// Each test writes a header and lines, calls Post and reads the resulting tables. Balances start
// without rows, so a sale of 5 shows as -5 on hand.
class SalesStockTest : public ::testing::Test {
 protected:
  SalesStockTest() {
    for (const char* code : {"A1", "B1", "Z1"}) {
      s.Item({.code = code, .avg_excl = 6, .avg_incl = 6.9, .last_excl = 5, .last_incl = 5.75});
    }
  }

  // Posts the stock of document `doc_no` and commits it.
  void Post(const std::string& tx_tp = "POSCSH", const std::string& doc_no = "INV1") {
    // Reads the document from the database, so the header and all lines must be written before
    // this. The result stays in the member doc for tests that look at its work tables.
    doc = s.Read(tx_tp, doc_no);
    ClearSQL(s.session().batch);
    // A failed ASSERT leaves only this helper, not the test that called it: the commit is skipped
    // and the test goes on to check tables nothing was written to.
    ASSERT_TRUE(poscsh_Write_Stock(s.session(), doc, s.writers())) << s.session().trig.ReturnMsg;
    s.Commit();
  }
  double Onhand(const std::string& code, const std::string& wh = "MAIN") {
    return s.Number("SELECT [Onhand] FROM STKBalance WHERE [StockCode] = '" + code +
                    "' AND [WH] = '" + wh + "'");
  }
  // Period 202503 and day 2 come from the fixture's document date, 2025/03/02.
  double Stat(const std::string& column, const std::string& code) {
    return s.Number("SELECT [" + column + "] FROM STKDailyStats WHERE [StockCode] = '" + code +
                    "' AND [Period] = 202503 AND [Dayno] = 2");
  }
  // Identifies a movement by item and warehouse alone, so it suits tests with one row for the
  // pair; the test on turned lines selects by LineNo instead. Numbers come back as text.
  std::string Movement(const std::string& column, const std::string& code,
                       const std::string& wh = "MAIN") {
    return s.Text("SELECT [" + column + "] FROM STKTxan WHERE [StockCode] = '" + code +
                  "' AND [WH] = '" + wh + "'");
  }
  double Count(const std::string& table) { return s.Number("SELECT COUNT(*) FROM " + table); }

  StockFixture s;
  SalesDocument doc;
};

// Both lines share item and warehouse, so their figures add up: quantity 2 + 3 = 5, cost 12 + 18 =
// 30. The rebate is given per unit, so it is weighted by quantity: 5 x 0.5 = 2.5.
TEST_F(SalesStockTest, LinesOfOneItemGatherIntoOneBalanceStatisticAndMovement) {
  s.Header({});
  s.Line({.line_no = 1, .code = "A1", .qty = 2, .price_excl = 10, .total_excl = 20,
          .total_incl = 23, .vat = 3, .cost_excl = 6, .total_cost_excl = 12, .reb_avg = 0.5,
          .supervisor = "SUP1"});
  s.Line({.line_no = 2, .code = "A1", .qty = 3, .price_excl = 10, .total_excl = 30,
          .total_incl = 34.5, .vat = 4.5, .cost_excl = 6, .total_cost_excl = 18, .reb_avg = 0.5});
  Post();

  EXPECT_EQ(Count("STKBalance"), 1);
  EXPECT_DOUBLE_EQ(Onhand("A1"), -5);
  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A1"), 5);
  EXPECT_DOUBLE_EQ(Stat("SaleExcl", "A1"), 50);
  EXPECT_DOUBLE_EQ(Stat("SaleCostex", "A1"), 30);
  EXPECT_DOUBLE_EQ(Stat("RebateExcl", "A1"), 2.5);
  EXPECT_DOUBLE_EQ(Stat("PromoQty", "A1"), 0);
  ASSERT_EQ(Count("STKTxan"), 1);
  EXPECT_DOUBLE_EQ(std::stod(Movement("Qty", "A1")), 5);
  EXPECT_DOUBLE_EQ(std::stod(Movement("Amount", "A1")), 50);
  EXPECT_DOUBLE_EQ(std::stod(Movement("Price", "A1")), 10);
  // The VAT of the movement is the sum over its lines, like its amounts.
  EXPECT_DOUBLE_EQ(std::stod(Movement("TaxAmount", "A1")), 7.5);
  EXPECT_EQ(Movement("DrCr", "A1"), "C");
  EXPECT_EQ(Movement("Details", "A1"), "POS Sale");
  // Only the first line names a supervisor; the second one's blank doesn't wipe it from the
  // gathered row.
  EXPECT_EQ(Movement("Supervisor", "A1"), "SUP1");
  // LineNo is the position of the gathered row, counted from 0, and not the document's line number
  // 1.
  EXPECT_EQ(Movement("LineNo", "A1"), "0");
  EXPECT_EQ(Movement("DocNo", "A1"), "INV1");
  EXPECT_EQ(Movement("TaxIndicator", "A1"), "Y");
  EXPECT_EQ(Movement("Version", "A1"), "1.2.3");
  EXPECT_EQ(Movement("DTOUser", "A1"), "CASHIER");
}

TEST_F(SalesStockTest, OneItemInTwoWarehousesMovesInEach) {
  s.Header({});
  s.Line({.line_no = 1, .code = "A1", .wh = "MAIN", .qty = 1, .total_excl = 10});
  s.Line({.line_no = 2, .code = "A1", .wh = "BACK", .qty = 4, .total_excl = 40});
  s.Line({.line_no = 3, .code = "B1", .wh = "", .qty = 2, .total_excl = 5});
  Post();

  EXPECT_EQ(Count("STKBalance"), 3);
  EXPECT_DOUBLE_EQ(Onhand("A1", "MAIN"), -1);
  EXPECT_DOUBLE_EQ(Onhand("A1", "BACK"), -4);
  // A line without a warehouse moves in the header's.
  EXPECT_DOUBLE_EQ(Onhand("B1", "MAIN"), -2);
  // The positions run on over the gathered rows: warehouse and item each open a new one.
  EXPECT_EQ(Movement("LineNo", "A1", "MAIN"), "0");
  EXPECT_EQ(Movement("LineNo", "A1", "BACK"), "1");
  EXPECT_EQ(Movement("LineNo", "B1", "MAIN"), "2");
  // Statistics are kept per item and day, whatever the warehouse.
  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A1"), 5);
}

// Header and line are both blank here, which leaves the branch's default as the only source of
// MAIN.
TEST_F(SalesStockTest, WarehouseFallsBackToTheBranchDefault) {
  s.Header({.wh = ""});
  s.Line({.code = "A1", .wh = "", .qty = 1, .total_excl = 10});
  Post();
  EXPECT_DOUBLE_EQ(Onhand("A1", "MAIN"), -1);
  EXPECT_DOUBLE_EQ(std::stod(Movement("Qty", "A1", "MAIN")), 1);
}

TEST_F(SalesStockTest, ReturnedLineIsTurnedWhenTheBranchAsksForIt) {
  // With this parameter a negative line is kept out of the sale's row and gets a movement of its
  // own with the signs turned. The test after this one shows the same kind of line without it.
  s.Param("BRANCH", 131, "Y");
  s.Header({});
  s.Line({.line_no = 1, .code = "A1", .qty = 3, .total_excl = 30, .vat = 4.5, .reb_avg = 0.4});
  // The rebate per unit stays positive on a returned line; only the quantity decides which way it
  // counts.
  s.Line({.line_no = 2, .code = "A1", .qty = -1, .total_excl = -10, .vat = -1.5,
          .total_cost_excl = -6, .reb_avg = 0.4});
  Post();

  // The balance takes the recorded quantities: -3 sold, +1 back.
  EXPECT_DOUBLE_EQ(Onhand("A1"), -2);
  // The two lines are not netted to a single movement of 2, although item and warehouse are the
  // same.
  ASSERT_EQ(Count("STKTxan"), 2);
  const std::string turned = " FROM STKTxan WHERE [LineNo] = 1";
  EXPECT_DOUBLE_EQ(s.Number("SELECT [Qty]" + turned), 1);
  EXPECT_DOUBLE_EQ(s.Number("SELECT [Amount]" + turned), 10);
  EXPECT_DOUBLE_EQ(s.Number("SELECT [TaxAmount]" + turned), 1.5);
  EXPECT_EQ(s.Text("SELECT [DrCr]" + turned), "D");
  EXPECT_EQ(s.Text("SELECT [Details]" + turned), "Return: POS Sale");
  EXPECT_EQ(s.Text("SELECT [DrCr] FROM STKTxan WHERE [LineNo] = 0"), "C");
  // Statistics: +3 sold, and the turned row counted back; its rebate turns
  // with its other amounts.
  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A1"), 2);
  EXPECT_DOUBLE_EQ(Stat("SaleExcl", "A1"), 20);
  // The sale line gives no cost, so only the returned one counts: its -6 is turned to 6 and then
  // counted back as -6.
  EXPECT_DOUBLE_EQ(Stat("SaleCostex", "A1"), -6);
  // 3 x 0.4 for the sale less 1 x 0.4 for the returned unit, which leaves 0.8.
  EXPECT_DOUBLE_EQ(Stat("RebateExcl", "A1"), 1.2 - 0.4);
}

TEST_F(SalesStockTest, ReturnedLineStaysInItsRowWithoutTheBranchParameter) {
  s.Header({});
  s.Line({.line_no = 1, .code = "A1", .qty = -1, .total_excl = -10, .reb_avg = 0.4});
  Post();
  EXPECT_DOUBLE_EQ(Onhand("A1"), 1);
  ASSERT_EQ(Count("STKTxan"), 1);
  // The row keeps the recorded sign and stays a credit, so the negative quantity alone marks the
  // return.
  EXPECT_DOUBLE_EQ(std::stod(Movement("Qty", "A1")), -1);
  EXPECT_EQ(Movement("DrCr", "A1"), "C");
  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A1"), -1);
  // The rebate follows the sign of the quantity: -1 x 0.4.
  EXPECT_DOUBLE_EQ(Stat("RebateExcl", "A1"), -0.4);
}

// A return document records positive quantities. Its type turns the direction: stock goes up by 2,
// statistics down by 2, and the movement becomes a debit with its quantity still positive.
TEST_F(SalesStockTest, CashReturnRaisesStockAndCountsBack) {
  s.Header({.tx_tp = "POSCSR", .doc_no = "RET1", .dr_cr = "C"});
  s.Line({.tx_tp = "POSCSR", .doc_no = "RET1", .code = "A1", .qty = 2, .total_excl = 20,
          .total_cost_excl = 12, .promotion = "P"});
  Post("POSCSR", "RET1");
  EXPECT_DOUBLE_EQ(Onhand("A1"), 2);
  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A1"), -2);
  EXPECT_DOUBLE_EQ(Stat("SaleExcl", "A1"), -20);
  // A promotion line puts the row's full figures into the promotion columns.
  EXPECT_DOUBLE_EQ(Stat("PromoQty", "A1"), -2);
  EXPECT_DOUBLE_EQ(Stat("Promosale", "A1"), -20);
  EXPECT_EQ(Movement("DrCr", "A1"), "D");
  EXPECT_DOUBLE_EQ(std::stod(Movement("Qty", "A1")), 2);
}

// Types S, X, M and H and a line without a code must leave no trace in the three tables. Z1, with
// the fixture's default type, is last so that its position shows how many rows were gathered
// before it.
TEST_F(SalesStockTest, OnlyOrdinaryStockLinesPostStock) {
  s.Header({});
  s.Line({.line_no = 1, .code = "S1", .type = "S", .qty = 1, .total_excl = 10});
  s.Line({.line_no = 2, .code = "X1", .type = "X", .qty = 1, .total_excl = 10});
  s.Line({.line_no = 3, .code = "M1", .type = "M", .qty = 1, .total_excl = 10});
  s.Line({.line_no = 4, .code = "H1", .type = "H", .qty = 1, .total_excl = 10});
  // A code of blanks only counts as no code.
  s.Line({.line_no = 5, .code = "  ", .qty = 1, .total_excl = 10});
  s.Line({.line_no = 6, .code = "Z1", .qty = 1, .total_excl = 10});
  Post();
  EXPECT_EQ(Count("STKBalance"), 1);
  EXPECT_EQ(Count("STKDailyStats"), 1);
  EXPECT_EQ(Count("STKTxan"), 1);
  EXPECT_DOUBLE_EQ(Onhand("Z1"), -1);
  // The gathered but silent lines still hold their places in the movements.
  EXPECT_EQ(doc.work.movements.size(), 4u);
  EXPECT_EQ(Movement("LineNo", "Z1"), "3");
}

TEST_F(SalesStockTest, RowThatSumsToZeroGetsStatisticsButNoMovement) {
  s.Header({});
  s.Line({.line_no = 1, .code = "A1", .qty = 2, .total_excl = 20});
  s.Line({.line_no = 2, .code = "A1", .qty = -2, .total_excl = -20});
  Post();
  // The day's row is written even with a sum of zero; the movement is what depends on there being
  // a quantity.
  EXPECT_EQ(Count("STKDailyStats"), 1);
  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A1"), 0);
  EXPECT_EQ(Count("STKTxan"), 0);
  EXPECT_DOUBLE_EQ(Onhand("A1"), 0);
}

// A way to make one writer fail and the exact message it must leave. As arrange is a plain
// function pointer, the lambdas can't capture anything and get all they change as arguments.
struct StockFailure {
  const char* name;
  void (*arrange)(StockFixture&, SalesDocument&);
  const char* message;
};

class StockFailureTest : public ::testing::TestWithParam<StockFailure> {};

TEST_P(StockFailureTest, FailsWithTheWritersReason) {
  StockFixture s;
  s.Header({});
  // The link code is there to show up in the statistics message, as A1[L1].
  s.Line({.code = "A1", .link = "L1", .qty = 1, .total_excl = 10});
  SalesDocument doc = s.Read("POSCSH", "INV1");
  // Runs between reading and posting, so a case can change the document in memory as well as the
  // database.
  GetParam().arrange(s, doc);
  ClearSQL(s.session().batch);
  EXPECT_FALSE(poscsh_Write_Stock(s.session(), doc, s.writers()));
  EXPECT_EQ(s.session().trig.ReturnMsg, GetParam().message);
}

// The statistics and movement cases each spoil one input, the day number or the program version,
// and leave the warehouse alone, so the balance is written without complaint and the message comes
// from the later writer.
INSTANTIATE_TEST_SUITE_P(
    Codes, StockFailureTest,
    ::testing::Values(
        StockFailure{"Balance",
                     [](StockFixture& s, SalesDocument& doc) {
                       // A warehouse can come from the line, the header or the branch's default,
                       // so all three have to be blank before the balance writer refuses.
                       s.Param("BRANCH", 1, "");
                       doc.WH = "";
                       s.f.Exec("UPDATE DOCDetails SET [WH] = ''");
                       // The lines were loaded when the document was read, so the UPDATE reaches
                       // the posting only through this second read.
                       doc.lines = s.f.company().Query("SELECT * FROM DOCDetails");
                     },
                     "[HQ-POSCSH-014] Error Writing STKBalance: 4 - Warehouse Code is Blank"},
        StockFailure{"Statistics", [](StockFixture&, SalesDocument& doc) { doc.Day = 0; },
                     "[HQ-POSCSH-015] Error Writing STKDailyStats for : A1[L1]  - 5 - Day "
                     "Number is Zero"},
        StockFailure{"Movement",
                     [](StockFixture& s, SalesDocument&) { s.session().env.ProgramVersion = ""; },
                     "[HQ-POSCSH-016] Error Writing STKTxan: 99 - Version Code is Blank"}),
    [](const ::testing::TestParamInfo<StockFailure>& case_info) { return case_info.param.name; });

}  // namespace
}  // namespace halhq::testing
