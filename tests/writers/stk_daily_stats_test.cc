/*
 * Checks the writer that keeps one statistics row per company, branch, stock code, link code,
 * period and day. Each test fills a writer, calls GenerateSQL, which answers "0" or an error text,
 * and then runs or inspects what ReturnSQL gives. The statement is an upsert: it adds the counters
 * to a row that exists and inserts the row otherwise. Some tests compare that text word for word,
 * others run it against the fixture's database and read the totals back.
 */
#include "writers/stk_daily_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "core/sql_batch.h"
#include "support/session_fixture.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using halhq::testing::SessionFixture;

// The counters with the columns they land in, in statement order.
struct CounterColumn {
  // Pointer to a counter member, so one loop can set or read the counters by position instead of
  // naming each one.
  double TStkDailyStats::*property;
  const char* column;
};

// Order matters: WritesTheWholeUpsert numbers the counters 1 to 21 by position, so GRVQty, the
// seventh, must show up as '7' in the expected text. Units is missing because it is overwritten
// rather than added.
const CounterColumn kCounterColumns[] = {
    {&TStkDailyStats::SaleQty, "SaleQty"},
    {&TStkDailyStats::SaleCostEx, "SaleCostex"},
    {&TStkDailyStats::SaleExcl, "SaleExcl"},
    {&TStkDailyStats::RebateExcl, "RebateExcl"},
    {&TStkDailyStats::LinkQty, "LinkQty"},
    {&TStkDailyStats::Onhand, "Onhand"},
    {&TStkDailyStats::GRVQty, "GrvQty"},
    {&TStkDailyStats::GRVLinkQty, "GrvlinkQty"},
    {&TStkDailyStats::GRVTotalExcl, "GrvTotalExcl"},
    {&TStkDailyStats::GRVRebAmnt, "GrvRebAmnt"},
    {&TStkDailyStats::ReturnQty, "ReturnQty"},
    {&TStkDailyStats::ReturnCostEx, "ReturnCostex"},
    {&TStkDailyStats::ReturnExcl, "ReturnExcl"},
    {&TStkDailyStats::PromoQty, "PromoQty"},
    {&TStkDailyStats::PromoLinkQty, "PromolinkQty"},
    {&TStkDailyStats::PromoCost, "PromoCost"},
    {&TStkDailyStats::PromoSale, "Promosale"},
    {&TStkDailyStats::InterQty, "InterQty"},
    {&TStkDailyStats::InterLinkQty, "InterlinkQty"},
    {&TStkDailyStats::InterCost, "InterCost"},
    {&TStkDailyStats::InterSale, "Intersale"},
};

class TStkDailyStatsTest : public ::testing::Test {
 protected:
  // Day 2 of 202503 for item A1 of branch 001, no counters set.
  TStkDailyStats Day() {
    TStkDailyStats w(f.company());
    // Prepare wipes the keys as well as the counters, so it has to run before the assignments
    // below.
    w.Prepare();
    w.CO = "01";
    w.Branch = "001";
    w.StockCode = "A1";
    w.Period = 202503;
    w.DayNo = 2;
    return w;
  }

  // A sale of `qty` at 10 cost and 15 selling each.
  TStkDailyStats Sale(double qty) {
    TStkDailyStats w = Day();
    w.SaleQty = qty;
    w.SaleCostEx = qty * 10;
    w.SaleExcl = qty * 15;
    w.LinkQty = qty;
    return w;
  }

  // Generates afresh on each call, so the same writer can be executed twice to mimic two equal
  // lines. A failed ASSERT_EQ leaves only this helper; the calling test carries on.
  void Execute(TStkDailyStats& w) {
    ASSERT_EQ(w.GenerateSQL(), "0");
    f.session.db.halcyon->Execute(w.ReturnSQL());
  }

  // The condition is appended as it stands, so it must begin with a space. Without one the whole
  // table is read, which suits tests that expect a single row. std::stod throws if the value is
  // not numeric.
  double Number(const std::string& column, const std::string& where = "") {
    return std::stod(
        f.Scalar("SELECT [" + column + "] FROM STKDailyStats" + where));
  }

  SessionFixture f;
};

TEST_F(TStkDailyStatsTest, WritesTheWholeUpsert) {
  TStkDailyStats w = Day();
  double value = 1;
  for (const CounterColumn& c : kCounterColumns) w.*c.property = value++;
  // Replaces the 2 from the loop, so that a fraction is seen written with a decimal point.
  w.SaleCostEx = 2.5;
  w.Units = 6;
  ASSERT_EQ(w.GenerateSQL(), "0");
  // The same condition must appear twice, in the existence check and in the UPDATE, or the
  // statement could find one row and change another. The blank link code is part of the key and is
  // matched as ''.
  const std::string key =
      " WHERE CO = '01' AND Branch = '001' AND StockCode = 'A1' AND LinkCode = "
      "'' AND Period = "
      "'202503' AND DayNo = '2'";
  // UPDLOCK and HOLDLOCK keep the looked-up key range locked until the transaction ends, so a
  // second session cannot insert the same row between the check and the INSERT. Units is set to
  // '6' outright, while the counters before it add to their old value.
  EXPECT_EQ(w.ReturnSQL(),
            "IF EXISTS ( SELECT RECID FROM STKDailyStats WITH (UPDLOCK, HOLDLOCK)" + key +
                " ) UPDATE STKDailyStats SET [SaleQty] = [SaleQty] + "
                "'1',[SaleCostex] = [SaleCostEx] "
                "+ '2.5',[SaleExcl] = [SaleExcl] + '3',[RebateExcl] = "
                "[RebateExcl] + '4',[LinkQty] = "
                "[LinkQty] + '5',[Onhand] = [Onhand] + '6',[GRVQty] = [GRVQty] "
                "+ '7',[GRVlinkQty] = "
                "[GRVLinkQty] + '8',[GRVTotalExcl] = [GRVTotalExcl] + "
                "'9',[GRVRebAmnt] = [GRVRebAmnt] "
                "+ '10',[ReturnQty] = [ReturnQTY] + '11',[ReturnCostEx] = "
                "[ReturnCostEx] + '12',"
                "[ReturnExcl] = [ReturnExcl] + '13',[PromoQty] = [PromoQty] + "
                "'14',[PromolinkQty] = "
                "[PromoLinkQty] + '15',[PromoCost] = [PromoCost] + "
                "'16',[Promosale] = [PromoSale] + "
                "'17',[InterQty] = [InterQty] + '18',[InterlinkQty] = "
                "[InterlinkQty] + '19',"
                "[InterCost] = [InterCost] + '20',[Intersale] = [InterSale] + "
                "'21',[Units] = '6'" +
                key +
                " ELSE INSERT INTO STKDailyStats ( [CO], [Branch], "
                "[StockCode], [LinkCode], [Period], "
                "[Dayno], [SaleQty], [SaleCostex], [SaleExcl], [RebateExcl], "
                "[LinkQty], [Onhand], "
                "[GrvQty], [GrvlinkQty], [GrvTotalExcl], [GrvRebAmnt], "
                "[ReturnQty], [ReturnCostex], "
                "[ReturnExcl], [PromoQty], [PromolinkQty], [PromoCost], "
                "[Promosale], [InterQty], "
                "[InterlinkQty], [InterCost], [Intersale], [Units] ) VALUES ( "
                "'01','001','A1','','202503','2','1','2.5','3','4','5','6','7',"
                "'8','9','10','11','12',"
                "'13','14','15','16','17','18','19','20','21','6')");
}

struct CheckCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*change)(TStkDailyStats&);
  const char* result;
};

class TStkDailyStatsCheckTest
    : public TStkDailyStatsTest,
      public ::testing::WithParamInterface<CheckCase> {};

// Starts from a valid sale and spoils it with one change. The checks do not stop at the first
// failure: a later one overwrites the earlier message, so a zero period and a zero day together
// report 5.
TEST_P(TStkDailyStatsCheckTest, ReportsTheLastFailingCheck) {
  TStkDailyStats w = Sale(1);
  GetParam().change(w);
  EXPECT_EQ(w.GenerateSQL(), GetParam().result);
  // A statement must be present exactly when the result is "0".
  EXPECT_EQ(w.ReturnSQL().empty(), std::string(GetParam().result) != "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStkDailyStatsCheckTest,
    ::testing::Values(
        CheckCase{"CompanyBlank", [](TStkDailyStats& w) { w.CO = " "; },
                  "1 - Company Code is Blank"},
        CheckCase{"BranchBlank", [](TStkDailyStats& w) { w.Branch = ""; },
                  "2 - Branch Code is Blank"},
        CheckCase{"StockCodeBlank", [](TStkDailyStats& w) { w.StockCode = ""; },
                  "3 - Stock Code is Blank"},
        CheckCase{"PeriodZero", [](TStkDailyStats& w) { w.Period = 0; },
                  "4 - Period Number is Zero"},
        CheckCase{"DayZero", [](TStkDailyStats& w) { w.DayNo = 0; },
                  "5 - Day Number is Zero"},
        CheckCase{"PeriodAndDayZero",
                  [](TStkDailyStats& w) {
                    w.Period = 0;
                    w.DayNo = 0;
                  },
                  "5 - Day Number is Zero"},
        CheckCase{"CompanyBlankAndPeriodZero",
                  [](TStkDailyStats& w) {
                    // Checks 1 and 4 both fail here, and the higher one is reported although
                    // others between them pass.
                    w.CO = "";
                    w.Period = 0;
                  },
                  "4 - Period Number is Zero"},
        CheckCase{"PrepareClearsEverything",
                  [](TStkDailyStats& w) { w.Prepare(); },
                  "5 - Day Number is Zero"},
        CheckCase{"LinkCodeMayBeBlank",
                  [](TStkDailyStats& w) { w.LinkCode = " "; }, "0"}),
    [](const ::testing::TestParamInfo<CheckCase>& row) {
      // The case name becomes part of the test name, so it must be unique and hold no spaces or
      // punctuation.
      return row.param.name;
    });

// With no row yet the INSERT branch runs: 2 pieces give cost 2 * 10 = 20 and selling 2 * 15 = 30.
// Counters left alone land as 0, and Units left alone lands as 1.
TEST_F(TStkDailyStatsTest, FirstLineOfTheDayInsertsTheRow) {
  TStkDailyStats w = Sale(2);
  Execute(w);
  EXPECT_EQ(
      f.Scalar("SELECT COUNT(*) FROM STKDailyStats WHERE [Period] = 202503 AND "
               "[Dayno] = 2 AND [LinkCode] = ''"),
      "1");
  EXPECT_EQ(Number("SaleQty"), 2);
  EXPECT_EQ(Number("SaleCostex"), 20);
  EXPECT_EQ(Number("SaleExcl"), 30);
  EXPECT_EQ(Number("PromoQty"), 0);
  EXPECT_EQ(f.Scalar("SELECT [Units] FROM STKDailyStats"), "1");
}

// The first run inserts and the second updates, so each column must hold twice its number, SaleQty
// 2 and Intersale 42. As the numbers all differ, a counter sent to the wrong column in either
// branch is noticed.
TEST_F(TStkDailyStatsTest, EveryCounterAddsToItsOwnColumn) {
  TStkDailyStats w = Day();
  double value = 1;
  for (const CounterColumn& c : kCounterColumns) w.*c.property = value++;
  Execute(w);
  Execute(w);
  value = 1;
  for (const CounterColumn& c : kCounterColumns) {
    EXPECT_EQ(Number(c.column), 2 * value++) << c.column;
  }
}

// Both statements are built before either runs, so the writer cannot know that the first will
// create the row. The choice between insert and update has to be made inside the SQL: 2 + 3 = 5
// pieces, 5 * 15 = 75 selling.
TEST_F(TStkDailyStatsTest, LinesOfOneBatchAddUp) {
  TStkDailyStats first = Sale(2);
  TStkDailyStats second = Sale(3);
  ASSERT_EQ(first.GenerateSQL(), "0");
  ASSERT_EQ(second.GenerateSQL(), "0");
  AddSQL(f.session.batch, first.ReturnSQL(), "NEW");
  AddSQL(f.session.batch, second.ReturnSQL(), "");
  f.session.db.halcyon->Execute(f.session.batch.Text(1));
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM STKDailyStats"), "1");
  EXPECT_EQ(Number("SaleQty"), 5);
  EXPECT_EQ(Number("SaleExcl"), 75);

  // A return is a sale with a negative quantity: 5 - 1 = 4 pieces and 50 - 10 = 40 cost.
  TStkDailyStats ret = Sale(-1);
  Execute(ret);
  EXPECT_EQ(Number("SaleQty"), 4);
  EXPECT_EQ(Number("SaleCostex"), 40);
}

// The stored 12 gives way to 6 instead of becoming 18, while SaleQty in the same UPDATE still
// adds, 4 + 1 = 5.
TEST_F(TStkDailyStatsTest, UnitsAreReplacedNotAdded) {
  f.Exec(
      "INSERT INTO STKDailyStats ([CO], [Branch], [StockCode], [LinkCode], "
      "[Period], [Dayno], "
      "[SaleQty], [Units]) VALUES ('01', '001', 'A1', '', 202503, 2, 4, 12)");
  TStkDailyStats w = Sale(1);
  w.Units = 6;
  Execute(w);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM STKDailyStats"), "1");
  EXPECT_EQ(f.Scalar("SELECT [Units] FROM STKDailyStats"), "6");
  EXPECT_EQ(Number("SaleQty"), 5);
}

// The pack differs from day2 only in link code, and day3 only in day among its keys, so each needs
// a separate row. Running day2 again makes its row 1 + 1 = 2 and leaves the count at 3.
TEST_F(TStkDailyStatsTest, EachDayAndLinkCodeKeepsItsOwnRow) {
  TStkDailyStats day2 = Sale(1);
  TStkDailyStats day3 = Sale(2);
  day3.DayNo = 3;
  TStkDailyStats pack = Sale(4);
  pack.LinkCode = "P6";
  Execute(day2);
  Execute(day3);
  Execute(pack);
  Execute(day2);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM STKDailyStats"), "3");
  const std::string plain = " WHERE [LinkCode] = '' AND [Dayno] = ";
  EXPECT_EQ(Number("SaleQty", plain + "2"), 2);
  EXPECT_EQ(Number("SaleQty", plain + "3"), 2);
  EXPECT_EQ(Number("SaleQty", " WHERE [LinkCode] = 'P6'"), 4);
}

// Every key text, given longer than its column, is written cut to the
// column's width, and the second sale of the day adds to the row the first
// wrote.
TEST_F(TStkDailyStatsTest, OverLongTextsAreCutToTheirColumns) {
  using testing::TextColumn;
  const std::vector<TextColumn<TStkDailyStats>> texts = {
      {&TStkDailyStats::CO, "CO"},
      {&TStkDailyStats::Branch, "Branch"},
      {&TStkDailyStats::StockCode, "StockCode"},
      {&TStkDailyStats::LinkCode, "LinkCode"},
  };
  // A lookup with the uncut text would miss the row stored with the cut text and insert a second
  // one, so the keys must be cut before the condition is built.
  for (int sale = 0; sale < 2; ++sale) {
    TStkDailyStats w = Sale(1);
    // Has to follow Sale, which fills in the ordinary short keys.
    testing::GiveOverLong(w, texts);
    Execute(w);
  }
  testing::ExpectCutToColumns(f, "STKDailyStats", texts);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM STKDailyStats"), "1");
  EXPECT_DOUBLE_EQ(Number("SaleQty"), 2);
}

}  // namespace
}  // namespace halhq
