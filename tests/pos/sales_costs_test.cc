// The cost refresh of a sales document: line and header costs rewritten from
// the stock master in a transaction of their own, then read again.
#include "pos/sales_costs.h"

#include <gtest/gtest.h>

#include "core/sql_batch.h"
#include "pos/stock_fixture.h"
#include "support/table_changes.h"

namespace halhq::testing {
namespace {

class CostRefreshTest : public ::testing::Test {
 protected:
  // A1: last cost 8.00 / 9.20, average 10.00 / 11.50, rebates 0.30 / 0.20.
  CostRefreshTest() {
    s.Item({.code = "A1", .avg_excl = 10, .avg_incl = 11.5, .last_excl = 8, .last_incl = 9.2,
            .reb_last = 0.3, .reb_avg = 0.2});
    s.Item({.code = "C1", .avg_excl = 1.2346, .avg_incl = 1.2346});
    s.Header({});
  }

  double LineValue(int line_no, const std::string& column) {
    return s.Number("SELECT [" + column + "] FROM DOCDetails WHERE [LineNo] = " +
                    std::to_string(line_no));
  }
  double HeaderValue(const std::string& column) {
    return s.Number("SELECT [" + column + "] FROM DOCHeader");
  }

  StockFixture s;
};

TEST_F(CostRefreshTest, AverageCostByDefaultAndTheLinesOwnForManualLines) {
  s.Line({.line_no = 1, .code = "A1", .qty = 2, .total_excl = 30, .cost_excl = 1,
          .cost_incl = 1.15, .reb_amnt = 9, .reb_avg = 9});
  s.Line({.line_no = 2, .code = "M1", .type = "M", .qty = 1, .total_excl = 6, .cost_excl = 4,
          .cost_incl = 4.6, .reb_amnt = 0.1, .reb_avg = 0.05});
  s.Line({.line_no = 3, .code = "NOPE", .qty = 1, .total_excl = 5, .cost_excl = 2,
          .cost_incl = 2.3});
  SalesDocument doc = s.Read("POSCSH", "INV1");
  ASSERT_TRUE(poscsh_Update_Costs(s.session(), doc)) << s.session().trig.ReturnMsg;

  EXPECT_DOUBLE_EQ(LineValue(1, "CostExcl"), 10);
  EXPECT_DOUBLE_EQ(LineValue(1, "CostIncl"), 11.5);
  EXPECT_DOUBLE_EQ(LineValue(1, "AvgCostExcl"), 10);
  EXPECT_DOUBLE_EQ(LineValue(1, "AvgCostIncl"), 11.5);
  EXPECT_DOUBLE_EQ(LineValue(1, "TotalCostExcl"), 20);
  EXPECT_DOUBLE_EQ(LineValue(1, "TotalCostIncl"), 23);
  EXPECT_DOUBLE_EQ(LineValue(1, "Profit"), 10);
  EXPECT_DOUBLE_EQ(LineValue(1, "MANProfit"), 10);
  EXPECT_DOUBLE_EQ(LineValue(1, "RebAmnt"), 0.3);
  EXPECT_DOUBLE_EQ(LineValue(1, "RebAvgAmnt"), 0.2);
  // A manual line and an item the master lacks keep their own costs.
  EXPECT_DOUBLE_EQ(LineValue(2, "CostExcl"), 4);
  EXPECT_DOUBLE_EQ(LineValue(2, "TotalCostIncl"), 4.6);
  EXPECT_DOUBLE_EQ(LineValue(2, "RebAmnt"), 0.1);
  EXPECT_DOUBLE_EQ(LineValue(2, "Profit"), 2);
  EXPECT_DOUBLE_EQ(LineValue(3, "TotalCostExcl"), 2);
  EXPECT_DOUBLE_EQ(LineValue(3, "Profit"), 3);

  EXPECT_DOUBLE_EQ(HeaderValue("TotalCostExcl"), 26);
  EXPECT_NEAR(HeaderValue("TotalCostIncl"), 29.9, 1e-9);
  EXPECT_DOUBLE_EQ(HeaderValue("Profit"), 15);
  EXPECT_DOUBLE_EQ(HeaderValue("ManProfit"), 15);
  // The unit rebates, not multiplied by the quantities.
  EXPECT_DOUBLE_EQ(HeaderValue("TotalRebAmnt"), 0.4);

  // The document is read again with its new costs, and the steps after the
  // refresh see its lines with them.
  EXPECT_DOUBLE_EQ(doc.lines.AsDouble(0, "TotalCostExcl"), 20);
  EXPECT_DOUBLE_EQ(SalesLinesOf(doc)[0].TotalCostExcl, 20);
  EXPECT_DOUBLE_EQ(doc.TotalCostExcl, 26);
}

TEST_F(CostRefreshTest, LastCostWhenTheCompanyValuesAtLastCost) {
  s.Param("CO", 3, "L");
  s.Line({.code = "A1", .qty = 2, .total_excl = 30});
  SalesDocument doc = s.Read("POSCSH", "INV1");
  ASSERT_TRUE(poscsh_Update_Costs(s.session(), doc));
  EXPECT_DOUBLE_EQ(LineValue(1, "CostExcl"), 8);
  EXPECT_DOUBLE_EQ(LineValue(1, "TotalCostIncl"), 18.4);
  // The last cost is written as the line's average cost too.
  EXPECT_DOUBLE_EQ(LineValue(1, "AvgCostExcl"), 8);
  EXPECT_DOUBLE_EQ(LineValue(1, "Profit"), 14);
}

TEST_F(CostRefreshTest, SapDocNoNamesTheDecimalsOfTheLineTotals) {
  s.Line({.line_no = 1, .code = "C1", .qty = 1, .sap_doc_no = "SAP2-77"});
  s.Line({.line_no = 2, .code = "C1", .qty = 1, .sap_doc_no = ""});
  s.Line({.line_no = 3, .code = "C1", .qty = 1, .sap_doc_no = "SAPX"});
  s.Line({.line_no = 4, .code = "C1", .qty = 1, .sap_doc_no = "XYZ0"});
  SalesDocument doc = s.Read("POSCSH", "INV1");
  ASSERT_TRUE(poscsh_Update_Costs(s.session(), doc));
  EXPECT_DOUBLE_EQ(LineValue(1, "TotalCostExcl"), 1.23);
  EXPECT_DOUBLE_EQ(LineValue(2, "TotalCostExcl"), 1.235);
  EXPECT_DOUBLE_EQ(LineValue(3, "TotalCostExcl"), 1.235);
  EXPECT_DOUBLE_EQ(LineValue(4, "TotalCostExcl"), 1);
  // The unit cost itself is not rounded.
  EXPECT_DOUBLE_EQ(LineValue(1, "CostExcl"), 1.2346);
}

// A refresh the database refuses changes nothing and says why: the
// document must not go on with the till's costs.
TEST_F(CostRefreshTest, RefusedRefreshFailsWithTheDatabasesMessage) {
  s.Line({.line_no = 1, .code = "A1", .qty = 2, .total_excl = 30, .cost_excl = 1,
          .cost_incl = 1.15});
  SalesDocument doc = s.Read("POSCSH", "INV1");
  TableChanges changes(s.f.company());
  changes.ReadOnlyView("DOCHeader");
  const std::string refused =
      EngineError(s.f.company(), "UPDATE DOCHeader SET [Profit] = '1' WHERE 1 = 0");

  EXPECT_FALSE(poscsh_Update_Costs(s.session(), doc));

  EXPECT_EQ(s.session().trig.ReturnMsg,
            "[poscsh_Update_Costs] SQL Error Updating Costs : " + refused);
  changes.Undo();
  EXPECT_DOUBLE_EQ(LineValue(1, "CostExcl"), 1);
  EXPECT_TRUE(s.session().batch.Empty(1));
}

TEST(CostDecimals, FourthCharacterWhenItIsADigitElseThree) {
  const struct {
    const char* sap_doc_no;
    int decimals;
  } cases[] = {{"", 3},     {"   ", 3},    {"SAP2", 2},  {"SAP2XYZ", 2}, {"AB", 3},
               {"ABC", 3},  {"ABCx9", 3},  {"XYZ0", 0},  {"XYZ5abc", 5}, {"XY 4", 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(CostDecimals(c.sap_doc_no), c.decimals) << "'" << c.sap_doc_no << "'";
  }
}

}  // namespace
}  // namespace halhq::testing
