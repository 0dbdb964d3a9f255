/*
 * Checks the writer that turns one stock transaction line into an INSERT for STKTxan. GenerateSQL
 * validates the line, completes quantity, units, costs and on-hand figures in the writer's own
 * fields, reading STKMaster and STKBalance where needed, and answers "0" or an error text.
 * ReturnSQL then hands over the statement. The fixture seeds both tables, Line gives a valid line
 * to start from, and the tables of cases each vary a few fields of it.
 */
#include "writers/stk_txan.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include <string>

#include "support/session_fixture.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using halhq::testing::SessionFixture;

// Item A1 of branch 001 with its master costs, 7 + 2 on hand in warehouse MAIN
// and 100 in BACK.
class TStkTxanTest : public ::testing::Test {
 protected:
  // The balance has a P6 link code that the master lacks. That lets the cost tests ask for an item
  // without a master row, and lets the on-hand tests show that link codes are summed, 7 + 2 = 9 in
  // MAIN.
  TStkTxanTest() {
    f.Exec(
        "INSERT INTO STKMaster ([CO], [Branch], [StockCode], [LinkCode], "
        "[LastCostExcl], "
        "[LastCostIncl], [AvgCostExcl], [AvgCostIncl], [Units]) VALUES "
        "('01', '001', 'A1', '', '10', '11.5', '9', '10.35', '6')");
    f.Exec(
        "INSERT INTO STKBalance ([CO], [Branch], [StockCode], [LinkCode], "
        "[WH], [Onhand]) VALUES "
        "('01', '001', 'A1', '', 'MAIN', '7'), ('01', '001', 'A1', 'P6', "
        "'MAIN', '2'), "
        "('01', '001', 'A1', '', 'BACK', '100')");
  }

  // A sale of 2 x A1 from MAIN on line 1 of INV7; costs and on hand left to
  // the writer.
  TStkTxan Line() {
    TStkTxan w(f.company());
    // Must come first, as Prepare blanks the fields set below.
    w.Prepare();
    w.CO = "01";
    w.Branch = "001";
    w.StockCode = "A1";
    w.TxTp = "POSCSH";
    w.TranDate = "2025/03/02";
    w.AP = 202503;
    w.DocNo = "INV7";
    w.LineNo = 1;
    w.Qty = 2;
    w.Price = 15;
    w.Amount = 30;
    w.DrCr = "C";
    w.TaxAmount = 3.91;
    w.TaxRate = 15;
    w.TaxIndicator = "Y";
    w.RebateAmnt = 0.5;
    w.RebateAvgExcl = 0.25;
    w.Details = "Widget";
    w.WH = "MAIN";
    w.Supervisor = "SUP1";
    w.DTODate = "2025/03/02";
    w.DTOTime = "08:04:09";
    w.DTOUser = "SYSTEM";
    w.DTOMacID = "TILLPC";
    w.Version = "1.0.1";
    return w;
  }

  // Runs the statement already built, so GenerateSQL must have succeeded beforehand.
  void Execute(const TStkTxan& w) {
    f.session.db.halcyon->Execute(w.ReturnSQL());
  }
  // The caller supplies the brackets around the column. There is no condition, so it suits tests
  // that write a single row.
  double Number(const std::string& column) {
    return std::stod(f.Scalar("SELECT " + column + " FROM STKTxan"));
  }

  SessionFixture f;
};

// Fields that Line leaves open show their completed values: LinkQty follows Qty with 2, the four
// costs come from the master, and Onhand is 9, not lowered by the 2 being sold. Units becomes 1,
// not the 6 stored in the master.
TEST_F(TStkTxanTest, WritesTheWholeInsert) {
  TStkTxan w = Line();
  ASSERT_EQ(w.GenerateSQL(), "0");
  EXPECT_EQ(w.ReturnSQL(),
            "INSERT INTO STKTxan ( [CO], [Branch], [StockCode], [LinkCode], "
            "[TxTp], [TranDate], "
            "[AP], [DocNo], [RefNo], [Qty], [LinkQty], [Price], [Amount], "
            "[DrCr], [TaxAmount], "
            "[TaxRate], [TaxIndicator], [LastCostExcl], [LastCostIncl], "
            "[AvgCostExcl], "
            "[AvgCostIncl], [Adjustment], [Details], [Onhand], [WH], "
            "[RebateAmnt], [Supervisor], "
            "[BatchNo], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [KitQty], "
            "[Version], "
            "[Units], [RebateAvgExcl], [LineNo], [Cases] ) VALUES ( "
            "'01','001','A1','','POSCSH','2025/03/"
            "02','202503','INV7','','2','2','15','30','C',"
            "'3.91','15','Y','10','11.5','9','10.35','','Widget','9','MAIN','0."
            "5','SUP1','',"
            "'2025/03/"
            "02','08:04:09','SYSTEM','TILLPC','0','1.0.1','1','0.25','1','0')");

  // Running the text as well proves that its columns exist in the table, which comparing strings
  // cannot show.
  Execute(w);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM STKTxan WHERE [DocNo] = 'INV7' AND "
                     "[LineNo] = 1"),
            "1");
  EXPECT_EQ(Number("[Onhand]"), 9);
  EXPECT_EQ(Number("[AvgCostIncl]"), 10.35);
}

struct CheckCase {
  const char* name;
  void (*change)(TStkTxan&);
  // Text GenerateSQL must answer; this table holds failing cases only.
  const char* result;
};

class TStkTxanCheckTest : public TStkTxanTest,
                          public ::testing::WithParamInterface<CheckCase> {};

// A new writer that fails has no statement to return. One that succeeded earlier may still hold
// its old one, as BalanceReadErrorKeepsThePreviousStatement shows.
TEST_P(TStkTxanCheckTest, ReportsTheLastFailingCheck) {
  TStkTxan w = Line();
  GetParam().change(w);
  EXPECT_EQ(w.GenerateSQL(), GetParam().result);
  EXPECT_EQ(w.ReturnSQL(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStkTxanCheckTest,
    ::testing::Values(
        CheckCase{"VersionLeftAtDefault",
                  [](TStkTxan& w) { w.Version = "0.0.0.0"; },
                  "99 - Version Code is Blank"},
        CheckCase{"VersionBlank", [](TStkTxan& w) { w.Version = " "; },
                  "99 - Version Code is Blank"},
        CheckCase{"VersionThenWarehouse",
                  [](TStkTxan& w) {
                    // Two faults at once show that the version is tested before the warehouse,
                    // since 10 replaces 99.
                    w.Version = "0.0.0.0";
                    w.WH = "";
                  },
                  "10 - Warehouse Code is Blank"},
        CheckCase{"CompanyBlank", [](TStkTxan& w) { w.CO = "\t"; },
                  "1 - Company Code is Blank"},
        CheckCase{"BranchBlank", [](TStkTxan& w) { w.Branch = ""; },
                  "2 - Branch Code is Blank"},
        CheckCase{"StockCodeBlank", [](TStkTxan& w) { w.StockCode = ""; },
                  "3 - Stock Code is Blank"},
        CheckCase{"TxTpBlank", [](TStkTxan& w) { w.TxTp = ""; },
                  "4 - Transaction Type is Blank"},
        CheckCase{"CompanyAndTxTpBlank",
                  [](TStkTxan& w) {
                    w.CO = "";
                    w.TxTp = "";
                  },
                  "4 - Transaction Type is Blank"},
        CheckCase{"PeriodZero", [](TStkTxan& w) { w.AP = 0; },
                  "5 - Accounting Period is Blank"},
        CheckCase{"DateBlank", [](TStkTxan& w) { w.DTODate = ""; },
                  "6 - TimeStamp : Date is Blank"},
        CheckCase{"TimeBlank", [](TStkTxan& w) { w.DTOTime = ""; },
                  "7 - TimeStamp : Time is Blank"},
        CheckCase{"UserBlank", [](TStkTxan& w) { w.DTOUser = ""; },
                  "8 - TimeStamp : User Code is Blank"},
        CheckCase{"MacIDBlank", [](TStkTxan& w) { w.DTOMacID = ""; },
                  "9 - TimeStamp : MacAddress is Blank"},
        CheckCase{"WarehouseBlank", [](TStkTxan& w) { w.WH = ""; },
                  "10 - Warehouse Code is Blank"},
        CheckCase{"PrepareClearsEverything", [](TStkTxan& w) { w.Prepare(); },
                  "10 - Warehouse Code is Blank"}),
    [](const ::testing::TestParamInfo<CheckCase>& row) {
      return row.param.name;
    });

// Completion does not depend on the checks passing: Units goes from -1 to 1 and LinkQty takes the
// 3 from Qty although the company is blank. A caller that corrects the company and tries again
// therefore starts from changed fields.
TEST_F(TStkTxanTest, DefaultsAreAppliedEvenWhenAChecksFails) {
  TStkTxan w = Line();
  w.CO = "";
  w.Units = -1;
  w.Qty = 3;
  ASSERT_EQ(w.GenerateSQL(), "1 - Company Code is Blank");
  EXPECT_EQ(w.Units, 1);
  EXPECT_EQ(w.LinkQty, 3);
}

// Units and LinkQty follow different rules. Units of zero or less becomes 1, but LinkQty is
// replaced by Qty only when it is exactly 0, so -1 stays -1.
struct DefaultCase {
  const char* name;
  int units;
  double link_qty;
  double qty;
  // Kept as text because Scalar returns text, which avoids any conversion before the comparison.
  const char* written_units;
  const char* written_link_qty;
};

class TStkTxanDefaultTest : public TStkTxanTest,
                            public ::testing::WithParamInterface<DefaultCase> {
};

TEST_P(TStkTxanDefaultTest, UnitsAndLinkQtyAreCompleted) {
  TStkTxan w = Line();
  w.Units = GetParam().units;
  w.LinkQty = GetParam().link_qty;
  // A return has a negative quantity, and LinkQty copies it with its sign: -2 gives -2.
  w.Qty = GetParam().qty;
  ASSERT_EQ(w.GenerateSQL(), "0");
  Execute(w);
  EXPECT_EQ(f.Scalar("SELECT [Units] FROM STKTxan"), GetParam().written_units);
  EXPECT_EQ(f.Scalar("SELECT [LinkQty] FROM STKTxan"),
            GetParam().written_link_qty);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStkTxanDefaultTest,
    ::testing::Values(DefaultCase{"NegativeUnitsAndNoLinkQty", -1, 0, 3, "1",
                                  "3"},
                      DefaultCase{"ReturnLine", 0, 0, -2, "1", "-2"},
                      DefaultCase{"GivenValuesKept", 6, 5, 3, "6", "5"},
                      DefaultCase{"NegativeLinkQtyKept", 0, -1, 3, "1", "-1"}),
    [](const ::testing::TestParamInfo<DefaultCase>& row) {
      return row.param.name;
    });

struct CostCase {
  const char* name;
  // Blank finds the seeded master row of A1; P6 has none.
  const char* link_code;
  double given[4];  // LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl
  const char* result;
  // Expected in the writer's fields even after a failure, and in the table row when the result is
  // "0".
  double written[4];
};

class TStkTxanCostTest : public TStkTxanTest,
                         public ::testing::WithParamInterface<CostCase> {};

// LastCostExcl alone decides whether the master is read, and only at exactly 0. Once it is read,
// each cost of zero or less is replaced and positive ones stay: {0, 0, 0, 20} becomes {10, 11.5,
// 9, 20}. A given 12.5 or -1 skips the read, so the other three costs stay at 0.
TEST_P(TStkTxanCostTest, CompletesCostsOfZeroOrLessFromTheMaster) {
  const CostCase& c = GetParam();
  TStkTxan w = Line();
  w.LinkCode = c.link_code;
  w.LastCostExcl = c.given[0];
  w.LastCostIncl = c.given[1];
  w.AvgCostExcl = c.given[2];
  w.AvgCostIncl = c.given[3];
  ASSERT_EQ(w.GenerateSQL(), c.result);
  // The completed costs are stored back into the writer, so a second GenerateSQL on the same
  // object sees them as given.
  EXPECT_EQ(w.LastCostExcl, c.written[0]);
  EXPECT_EQ(w.LastCostIncl, c.written[1]);
  EXPECT_EQ(w.AvgCostExcl, c.written[2]);
  EXPECT_EQ(w.AvgCostIncl, c.written[3]);
  // After an error there is no statement to run.
  if (std::string(c.result) != "0") return;
  Execute(w);
  EXPECT_EQ(Number("[LastCostExcl]"), c.written[0]);
  EXPECT_EQ(Number("[LastCostIncl]"), c.written[1]);
  EXPECT_EQ(Number("[AvgCostExcl]"), c.written[2]);
  EXPECT_EQ(Number("[AvgCostIncl]"), c.written[3]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStkTxanCostTest,
    ::testing::Values(
        CostCase{"AllFromMaster", "", {0, 0, 0, 0}, "0", {10, 11.5, 9, 10.35}},
        CostCase{"PositiveCostKept", "", {0, 0, 0, 20}, "0", {10, 11.5, 9, 20}},
        CostCase{"NegativeCostReplaced",
                 "",
                 {0, -3, 0, 0},
                 "0",
                 {10, 11.5, 9, 10.35}},
        CostCase{"GivenLastCostSkipsTheMaster",
                 "",
                 {12.5, 0, 0, 0},
                 "0",
                 {12.5, 0, 0, 0}},
        CostCase{"NegativeLastCostSkipsTheMaster",
                 "",
                 {-1, 0, 0, 0},
                 "0",
                 {-1, 0, 0, 0}},
        CostCase{"UnknownItemWithCostGiven",
                 "P6",
                 {12.5, 0, 0, 0},
                 "0",
                 {12.5, 0, 0, 0}},
        CostCase{"UnknownItem",
                 "P6",
                 {0, 0, 0, 0},
                 "99 - Stock Item : A1/P6 NOT FOUND ",
                 {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<CostCase>& row) {
      return row.param.name;
    });

struct OnhandCase {
  const char* name;
  const char* wh;
  double given;
  double written;
};

class TStkTxanOnhandTest : public TStkTxanTest,
                           public ::testing::WithParamInterface<OnhandCase> {};

// Only exactly 0 asks for the balance, so a caller cannot state a true zero: it is replaced by
// whatever the warehouse holds. The sum is limited to the line's warehouse, is 0 where no balance
// row exists, and leaves a given -2 alone.
TEST_P(TStkTxanOnhandTest, CompletesOnhandOfZeroFromTheBalance) {
  TStkTxan w = Line();
  w.WH = GetParam().wh;
  w.Onhand = GetParam().given;
  ASSERT_EQ(w.GenerateSQL(), "0");
  EXPECT_EQ(w.Onhand, GetParam().written);
  Execute(w);
  EXPECT_EQ(Number("[Onhand]"), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStkTxanOnhandTest,
    ::testing::Values(OnhandCase{"SumOfTheWarehouse", "MAIN", 0, 9},
                      OnhandCase{"OtherWarehouse", "BACK", 0, 100},
                      OnhandCase{"NoBalanceRow", "EMPTY", 0, 0},
                      OnhandCase{"GivenOnhandKept", "MAIN", 4, 4},
                      OnhandCase{"NegativeOnhandKept", "MAIN", -2, -2}),
    [](const ::testing::TestParamInfo<OnhandCase>& row) {
      return row.param.name;
    });

// Line leaves LastCostExcl at 0, so the dropped table is really read. The database's own message
// becomes part of the result instead of being lost.
TEST_F(TStkTxanTest, MasterReadErrorBecomesTheResult) {
  f.Exec("DROP TABLE STKMaster");
  TStkTxan w = Line();
  EXPECT_EQ(w.GenerateSQL(),
            testing::InEngineWords(f.company(), "99 - SQL Error Reading STKMaster - no such table: STKMaster"));
  EXPECT_EQ(w.ReturnSQL(), "");
}

TEST_F(TStkTxanTest, BalanceReadErrorKeepsThePreviousStatement) {
  TStkTxan w = Line();
  ASSERT_EQ(w.GenerateSQL(), "0");
  const std::string first = w.ReturnSQL();

  f.Exec("DROP TABLE STKBalance");
  // The first GenerateSQL stored 9 here; without this reset the balance would not be read again
  // and no error would arise.
  w.Onhand = 0;
  // A different line number would make a newly built statement differ from the first, so the
  // comparison below can tell old from new.
  w.LineNo = 2;
  EXPECT_EQ(w.GenerateSQL(),
            testing::InEngineWords(f.company(), "99 - SQL Error Reading STKBalance - no such table: STKBalance"));
  EXPECT_EQ(w.ReturnSQL(), first);
}

// The keys at their full widths find the master row; every other text, given
// longer than its column, is written cut to the column's width (Details and
// DTOUser to the writer's own narrower cut where it has one).
TEST_F(TStkTxanTest, TextsAreCutToTheirWidthsBeforeWriting) {
  const std::string full_co(10, 'C');
  const std::string full_code(25, 'K');
  const std::string full_link(25, 'L');
  // The row sits under the full-width keys with a cost of 4 that no other row has, so reading 4
  // back proves that this row was found.
  f.Exec(
      "INSERT INTO STKMaster ([CO], [Branch], [StockCode], [LinkCode], "
      "[LastCostExcl]) VALUES ('" + full_co + "', '001', '" + full_code + "', '" + full_link +
      "', '4')");
  TStkTxan w = Line();
  w.CO = full_co;
  w.StockCode = full_code;
  w.LinkCode = full_link;
  w.Onhand = 1;  // no on-hand lookup for the long warehouse code
  using testing::TextColumn;
  // CO, StockCode and LinkCode are left out because they must match the master row exactly; they
  // are compared separately below.
  const std::vector<TextColumn<TStkTxan>> texts = {
      {&TStkTxan::TxTp, "TxTp"},
      {&TStkTxan::TranDate, "TranDate"},
      {&TStkTxan::DocNo, "DocNo"},
      {&TStkTxan::RefNo, "RefNo"},
      {&TStkTxan::DrCr, "DrCr"},
      {&TStkTxan::TaxIndicator, "TaxIndicator"},
      {&TStkTxan::Adjustment, "Adjustment"},
      {&TStkTxan::Details, "Details"},
      {&TStkTxan::WH, "WH"},
      {&TStkTxan::Supervisor, "Supervisor"},
      {&TStkTxan::BatchNo, "BatchNo"},
      {&TStkTxan::DTODate, "DTODate"},
      {&TStkTxan::DTOTime, "DTOTime"},
      {&TStkTxan::DTOUser, "DTOUser"},
      {&TStkTxan::DTOMacID, "DTOMacID"},
      {&TStkTxan::Version, "Version"},
  };
  testing::GiveOverLong(w, texts);
  ASSERT_EQ(w.GenerateSQL(), "0");
  Execute(w);
  // Keys that exactly fill their columns must arrive whole, without losing a last character.
  EXPECT_EQ(f.Scalar("SELECT [CO] FROM STKTxan"), full_co);
  EXPECT_EQ(f.Scalar("SELECT [StockCode] FROM STKTxan"), full_code);
  EXPECT_EQ(f.Scalar("SELECT [LinkCode] FROM STKTxan"), full_link);
  EXPECT_EQ(Number("[LastCostExcl]"), 4);
  testing::ExpectCutToColumns(f, "STKTxan", texts);
}

}  // namespace
}  // namespace halhq
