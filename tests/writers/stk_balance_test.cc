/*
 * Tests TStkBalance, which turns one stock movement into an SQL upsert on STKBalance. A caller
 * sets the fields after Prepare, calls GenerateSQL, which checks them and answers "0" when they
 * pass, and then takes the statement from ReturnSQL. An existing row gets the quantities added to
 * it, and a missing one is inserted with them. Some tests compare the text or the error, while
 * others execute the statement through a SessionFixture and read the row back.
 */
#include "writers/stk_balance.h"

#include <gtest/gtest.h>

#include <string>

#include "support/session_fixture.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using halhq::testing::SessionFixture;

// A movement of item A1 in warehouse MAIN of branch 001, stamped.
TStkBalance Movement(double onhand) {
  TStkBalance w;
  // Must come before the assignments, because Prepare clears the fields and would wipe a movement
  // already filled in.
  w.Prepare();
  w.CO = "01";
  w.Branch = "001";
  w.StockCode = "A1";
  w.WH = "MAIN";
  w.Onhand = onhand;
  // GenerateSQL refuses a movement when one of these four stamp fields is blank. Fixed values also
  // keep the expected SQL texts constant.
  w.DTODate = "2025/03/02";
  w.DTOTime = "08:04:09";
  w.DTOUser = "SYSTEM";
  w.DTOMacID = "TILLPC";
  return w;
}

// The SET list of the update branch.
std::string SetListOf(const std::string& sql) {
  // The statement has three parts: the EXISTS probe, the UPDATE and the INSERT. The probe has a
  // WHERE of its own, so the search for the closing WHERE starts after SET. The text passed in
  // must contain the UPDATE.
  const std::string start = "UPDATE STKBalance SET ";
  size_t from = sql.find(start) + start.size();
  return sql.substr(from, sql.find(" WHERE ", from) - from);
}

// Runs the text already built, so GenerateSQL must have succeeded first; after a refusal ReturnSQL
// is empty.
void Execute(SessionFixture& f, const TStkBalance& w) {
  f.session.db.halcyon->Execute(w.ReturnSQL());
}

// Compares as a number, so a test does not depend on how many decimals the database prints, as in
// -2 against -2.00. The query must yield a number, since stod throws on other text.
double Number(SessionFixture& f, const std::string& sql) {
  return std::stod(f.Scalar(sql));
}

// The quantities all differ, so two swapped columns would show in the text. BinLoc2 is left unset:
// the UPDATE skips it, while the INSERT writes it as an empty text. LastSupplier, LastQuantity and
// LastGRVNo appear in the INSERT alone. Onhand01 to Onhand31 and Damaged are inserted as 0.
TEST(TStkBalanceTest, WritesTheWholeUpsert) {
  TStkBalance w = Movement(-1);
  w.SalesOrder = 2;
  w.PurOrder = 3;
  w.Laybye = 4;
  w.DispatchQty = 5;
  w.Consignment = 6;
  w.UnPacked = 7;
  w.InTransit = 8;
  w.Cases = 9;
  w.Weight = 1.5;
  w.SplitQty = 10;
  w.BinLoc1 = "B1";
  w.BinLoc3 = "B3";
  w.LastInvoiceNo = "INV7";
  w.LastCostExcl = 12.5;
  w.LastSupplier = "SUP";
  w.LastQuantity = 11;
  w.LastGRVNo = 12;

  ASSERT_EQ(w.GenerateSQL(), "0");
  // The probe and the UPDATE must use the same four key columns, or one row would be found and
  // another changed. UPDLOCK with HOLDLOCK keeps the key locked until the transaction ends, even
  // when no row exists yet, so that two sessions inside transactions cannot both find it missing
  // and insert it.
  const std::string key =
      " WHERE [CO] = '01' AND [Branch] = '001' AND [StockCode] = 'A1' AND [WH] "
      "= 'MAIN'";
  EXPECT_EQ(
      w.ReturnSQL(),
      "IF EXISTS ( SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK) " + key +
          " ) UPDATE STKBalance SET [Onhand] = [Onhand] + '-1',[SalesOrder] = "
          "[SalesOrder] + "
          "'2',[PurOrder] = [PurOrder] + '3',[Laybye] = [Laybye] + "
          "'4',[Dispatch] = [Dispatch] "
          "+ '5',[Consignment] = [Consignment] + '6',[Unpacked] = [Unpacked] + "
          "'7',[Intransit] "
          "= [Intransit] + '8',[Cases] = [Cases] + '9',[Weight] = [Weight] + "
          "'1.5',[SplitQty] = "
          "[SplitQty] + '10',[BinLoc1] = 'B1',[BinLoc3] = 'B3',[LastInvoiceNo] "
          "= 'INV7',"
          "[LastCostExcl] = '12.5',[DTODate] = '2025/03/02',[DTOTime] = "
          "'08:04:09',[DTOUser] = "
          "'SYSTEM',[DTOMacID] = 'TILLPC'" +
          key +
          " ELSE INSERT INTO STKBalance ( [CO], [Branch], [StockCode], "
          "[LinkCode], [WH], "
          "[Onhand], [SalesOrder], [PurOrder], [Laybye], [Dispatch], "
          "[Consignment], [Unpacked], "
          "[Intransit], [LastSupplier], [LastQuantity], [LastCostExcl], "
          "[LastInvoiceNo], "
          "[LastGRVNo], [BinLoc1], [BinLoc2], [BinLoc3], [BinLoc4], [BinLoc5], "
          "[DTODate], "
          "[DTOTime], [DTOUser], [DTOMacID], [Onhand01], [Onhand02], "
          "[Onhand03], [Onhand04], "
          "[Onhand05], [Onhand06], [Onhand07], [Onhand08], [Onhand09], "
          "[Onhand10], [Onhand11], "
          "[Onhand12], [Onhand13], [Onhand14], [Onhand15], [Onhand16], "
          "[Onhand17], [Onhand18], "
          "[Onhand19], [Onhand20], [Onhand21], [Onhand22], [Onhand23], "
          "[Onhand24], [Onhand25], "
          "[Onhand26], [Onhand27], [Onhand28], [Onhand29], [Onhand30], "
          "[Onhand31], [Damaged], "
          "[Cases], [Weight], [SplitQty] ) VALUES ( "
          "'01','001','A1','','MAIN','-1','2','3','4','5','6','7','8','SUP','"
          "11','12.5','INV7',"
          "'12','B1','','B3','','','2025/03/02','08:04:09','SYSTEM','TILLPC',"
          "'0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0',"
          "'0','0','0','0',"
          "'0','0','0','0','0','0','0','0','0','0','0','9','1.5','10')");
}

// The change is a plain function pointer, so the lambdas in the table must not capture anything.
struct SetListCase {
  const char* name;
  void (*change)(TStkBalance&);
  const char* set_list;
};

class TStkBalanceSetListTest : public ::testing::TestWithParam<SetListCase> {};

TEST_P(TStkBalanceSetListTest, UpdatesOnlyWhatWasGiven) {
  // Starts from an on-hand quantity of 0, which the SET list leaves out, so anything beyond the
  // stamp comes from the case's change. The whole list is compared, and an extra column fails the
  // test too.
  TStkBalance w = Movement(0);
  GetParam().change(w);
  ASSERT_EQ(w.GenerateSQL(), "0");
  EXPECT_EQ(SetListOf(w.ReturnSQL()), GetParam().set_list);
}

// The stamp closes the SET list even when nothing else was given, so an update never has an empty
// list.
constexpr const char* kStamp =
    "[DTODate] = '2025/03/02',[DTOTime] = '08:04:09',[DTOUser] = 'SYSTEM',"
    "[DTOMacID] = 'TILLPC'";

INSTANTIATE_TEST_SUITE_P(
    Cases, TStkBalanceSetListTest,
    ::testing::Values(SetListCase{"NothingGivenRewritesTheStampOnly",
                                  [](TStkBalance&) {}, kStamp},
                      SetListCase{
                          "SaleWithInvoiceAndCost",
                          [](TStkBalance& w) {
                            // Quantities are added to the stored value, whereas the invoice number
                            // and cost replace it.
                            w.Onhand = -1;
                            w.LastInvoiceNo = "INV2";
                            w.LastCostExcl = 9.99;
                          },
                          "[Onhand] = [Onhand] + '-1',[LastInvoiceNo] = 'INV2',"
                          "[LastCostExcl] = '9.99',[DTODate] = "
                          "'2025/03/02',[DTOTime] = '08:04:09',"
                          "[DTOUser] = 'SYSTEM',[DTOMacID] = 'TILLPC'"},
                      SetListCase{"SplitQtyThenBinLocation",
                                  [](TStkBalance& w) {
                                    w.SplitQty = 3;
                                    w.BinLoc1 = "R1";
                                  },
                                  "[SplitQty] = [SplitQty] + '3',[BinLoc1] = "
                                  "'R1',[DTODate] = '2025/03/02',"
                                  "[DTOTime] = '08:04:09',[DTOUser] = "
                                  "'SYSTEM',[DTOMacID] = 'TILLPC'"},
                      SetListCase{"BlankBinLocationLeftOutOthersUntrimmed",
                                  [](TStkBalance& w) {
                                    // A value counts as blank when it holds nothing but spaces or
                                    // tabs, yet a value that is kept goes out untrimmed: " R5 "
                                    // keeps both its spaces.
                                    w.BinLoc2 = "  ";
                                    w.BinLoc5 = " R5 ";
                                    w.LastInvoiceNo = "\t";
                                  },
                                  "[BinLoc5] = ' R5 ',[DTODate] = "
                                  "'2025/03/02',[DTOTime] = '08:04:09',"
                                  "[DTOUser] = 'SYSTEM',[DTOMacID] = 'TILLPC'"},
                      SetListCase{"InsertOnlyValuesNeverUpdate",
                                  [](TStkBalance& w) {
                                    // These three describe the row's first movement: the INSERT
                                    // writes them, and an UPDATE leaves the stored values alone.
                                    w.LastSupplier = "SUP";
                                    w.LastQuantity = 4;
                                    w.LastGRVNo = 17;
                                  },
                                  kStamp}),
    [](const ::testing::TestParamInfo<SetListCase>& row) {
      // The name becomes part of the test's name, so it must be unique within the table and hold
      // no spaces or punctuation.
      return row.param.name;
    });

struct CheckCase {
  const char* name;
  void (*change)(TStkBalance&);
  const char* result;
};

class TStkBalanceCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TStkBalanceCheckTest, ReportsTheExpectedError) {
  // Begins with a valid movement, so the reported error can come only from the case's change. The
  // empty ReturnSQL matters because a refused movement must leave no statement to execute.
  TStkBalance w = Movement(-1);
  GetParam().change(w);
  EXPECT_EQ(w.GenerateSQL(), GetParam().result);
  EXPECT_EQ(w.ReturnSQL(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TStkBalanceCheckTest,
    ::testing::Values(
        CheckCase{"CompanyBlank", [](TStkBalance& w) { w.CO = " \t"; },
                  "1 - Company Code is Blank"},
        CheckCase{"BranchBlank", [](TStkBalance& w) { w.Branch = ""; },
                  "2 - Branch Code is Blank"},
        CheckCase{"StockCodeBlank", [](TStkBalance& w) { w.StockCode = ""; },
                  "3 - Stock Code is Blank"},
        CheckCase{"WarehouseBlank", [](TStkBalance& w) { w.WH = ""; },
                  "4 - Warehouse Code is Blank"},
        CheckCase{"KeyStopsAtFirstBlank",
                  [](TStkBalance& w) {
                    // Key checks stop at the first blank, so the answer is 1 for the company and
                    // not 4 for the warehouse.
                    w.CO = "";
                    w.WH = "";
                  },
                  "1 - Company Code is Blank"},
        CheckCase{"KeyBeforeStamp",
                  [](TStkBalance& w) {
                    // A blank key part is reported ahead of a blank stamp, so 4 wins over 9.
                    w.WH = "";
                    w.DTOMacID = "";
                  },
                  "4 - Warehouse Code is Blank"},
        CheckCase{"DateBlank", [](TStkBalance& w) { w.DTODate = ""; },
                  "6 - Timestamp : DTODate is Blank"},
        CheckCase{"TimeBlank", [](TStkBalance& w) { w.DTOTime = ""; },
                  "7 - Timestamp : DTOTime is Blank"},
        CheckCase{"UserBlank", [](TStkBalance& w) { w.DTOUser = ""; },
                  "8 - Timestamp : DTOUser is Blank"},
        CheckCase{"MacIDBlank", [](TStkBalance& w) { w.DTOMacID = ""; },
                  "9 - Timestamp : DTOMacID is Blank"},
        CheckCase{"LastStampCheckWins",
                  [](TStkBalance& w) {
                    // Unlike the key checks, the stamp checks run on after a failure and a later
                    // one replaces the earlier result: 9 is reported, not 6.
                    w.DTODate = "";
                    w.DTOMacID = "";
                  },
                  "9 - Timestamp : DTOMacID is Blank"},
        CheckCase{"PrepareClearsEverything",
                  [](TStkBalance& w) { w.Prepare(); },
                  "1 - Company Code is Blank"}),
    [](const ::testing::TestParamInfo<CheckCase>& row) {
      return row.param.name;
    });

// An object can be reused for another movement. Were the old text to survive Prepare, executing it
// would add the previous quantities a second time.
TEST(TStkBalanceTest, PrepareEmptiesReturnSQL) {
  TStkBalance w = Movement(-1);
  ASSERT_EQ(w.GenerateSQL(), "0");
  ASSERT_NE(w.ReturnSQL(), "");
  w.Prepare();
  EXPECT_EQ(w.ReturnSQL(), "");
  EXPECT_EQ(w.CO, "");
  EXPECT_EQ(w.Onhand, 0);
}

TEST(TStkBalanceTest, FirstMovementInsertsLaterOnesAdd) {
  SessionFixture f;
  const std::string row =
      " FROM STKBalance WHERE [StockCode] = 'A1' AND [WH] = 'MAIN'";

  // No row exists yet, so this takes the INSERT branch, and -2 is stored as it stands: a balance
  // may start below zero.
  TStkBalance first = Movement(-2);
  first.LastInvoiceNo = "INV1";
  first.LastCostExcl = 10;
  first.BinLoc1 = "R1";
  first.LastSupplier = "SUP1";
  ASSERT_EQ(first.GenerateSQL(), "0");
  Execute(f, first);
  EXPECT_EQ(Number(f, "SELECT [Onhand]" + row), -2);
  EXPECT_EQ(f.Rows("SELECT [LinkCode], [LastSupplier]" + row, "|"),
            "|SUP1");

  // Takes the UPDATE branch: -2 and -1 make -3, and 3 sales orders are added to 0. No cost or bin
  // is given, so 10 and R1 stay. SUP2 is given but SUP1 remains, because the supplier is written
  // on insert alone.
  TStkBalance second = Movement(-1);
  second.SalesOrder = 3;
  second.LastInvoiceNo = "INV2";
  second.LastSupplier = "SUP2";
  second.DTOTime = "09:15:00";
  ASSERT_EQ(second.GenerateSQL(), "0");
  Execute(f, second);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*)" + row), "1");
  EXPECT_EQ(Number(f, "SELECT [Onhand]" + row), -3);
  EXPECT_EQ(Number(f, "SELECT [SalesOrder]" + row), 3);
  EXPECT_EQ(Number(f, "SELECT [LastCostExcl]" + row), 10);
  EXPECT_EQ(f.Rows("SELECT [LastInvoiceNo], [BinLoc1], [LastSupplier], [DTOTime]" + row, "|"),
            "INV2|R1|SUP1|09:15:00");
}

TEST(TStkBalanceTest, EachWarehouseKeepsItsOwnRow) {
  SessionFixture f;
  TStkBalance main = Movement(-2);
  TStkBalance back = Movement(5);
  // The warehouse is part of the key, so this movement gets a row of its own although the other
  // key parts match.
  back.WH = "BACK";
  ASSERT_EQ(main.GenerateSQL(), "0");
  ASSERT_EQ(back.GenerateSQL(), "0");
  Execute(f, main);
  Execute(f, back);
  // Running the same text again adds the movement again, since it holds a difference and not a
  // total: MAIN goes from -2 to -4 while BACK stays at 5.
  Execute(f, main);
  EXPECT_EQ(Number(f, "SELECT [Onhand] FROM STKBalance WHERE [WH] = 'MAIN'"),
            -4);
  EXPECT_EQ(Number(f, "SELECT [Onhand] FROM STKBalance WHERE [WH] = 'BACK'"),
            5);
}

TEST(TStkBalanceTest, QuoteInAValueIsDoubled) {
  SessionFixture f;
  TStkBalance w = Movement(-1);
  w.StockCode = "O'BRIEN";
  ASSERT_EQ(w.GenerateSQL(), "0");
  EXPECT_NE(w.ReturnSQL().find("[StockCode] = 'O''BRIEN'"), std::string::npos);
  Execute(f, w);
  // The first run inserts and this one updates. Reaching -2 shows that the quoted key is stored by
  // the INSERT and matched by the probe and the UPDATE in the same form.
  Execute(f, w);
  EXPECT_EQ(
      Number(f,
             "SELECT [Onhand] FROM STKBalance WHERE [StockCode] = 'O''BRIEN'"),
      -2);
}

// Every text of the balance row, given longer than its column, is written cut
// to the column's width, and the second movement finds the row the first
// wrote and sets its texts the same way.
TEST(TStkBalanceTest, OverLongTextsAreCutToTheirColumns) {
  using testing::TextColumn;
  // Pairs each text member with its column, so the helpers can fill the field and later check what
  // the column holds. A new text field of the row belongs in this list as well.
  const std::vector<TextColumn<TStkBalance>> texts = {
      {&TStkBalance::CO, "CO"},
      {&TStkBalance::Branch, "Branch"},
      {&TStkBalance::StockCode, "StockCode"},
      {&TStkBalance::WH, "WH"},
      {&TStkBalance::BinLoc1, "BinLoc1"},
      {&TStkBalance::BinLoc2, "BinLoc2"},
      {&TStkBalance::BinLoc3, "BinLoc3"},
      {&TStkBalance::BinLoc4, "BinLoc4"},
      {&TStkBalance::BinLoc5, "BinLoc5"},
      {&TStkBalance::LastInvoiceNo, "LastInvoiceNo"},
      {&TStkBalance::LastSupplier, "LastSupplier"},
      {&TStkBalance::DTODate, "DTODate"},
      {&TStkBalance::DTOTime, "DTOTime"},
      {&TStkBalance::DTOUser, "DTOUser"},
      {&TStkBalance::DTOMacID, "DTOMacID"},
  };
  SessionFixture f;
  // The first pass inserts and the second updates. The key must be cut the same way in the lookup
  // as in the INSERT; otherwise the second pass would miss the row and try to add another. One row
  // holding 2 + 2 = 4 shows that it was found.
  for (int movement = 0; movement < 2; ++movement) {
    TStkBalance w = Movement(2);
    testing::GiveOverLong(w, texts);
    ASSERT_EQ(w.GenerateSQL(), "0");
    Execute(f, w);
  }
  testing::ExpectCutToColumns(f, "STKBalance", texts);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM STKBalance"), "1");
  EXPECT_DOUBLE_EQ(Number(f, "SELECT [Onhand] FROM STKBalance"), 4);
}

}  // namespace
}  // namespace halhq
