/*
 * Checks how TGlgPosting turns one business transaction into balanced rows of the GLGAccTxans
 * journal. GenerateSQL validates the fields, finds the period, reads the links of the transaction
 * type, checks the balance, takes the next trace number and builds the INSERT statements that
 * ReturnSQL hands out. The trace counter is moved by GenerateSQL itself, while the journal rows
 * exist only after the test runs the returned SQL. Tests therefore look at three things: the
 * result text, the counter (41 before the first posting) and the journal. The parameterised suites
 * cover rounding, periods, validation and database errors.
 */
#include "writers/glg_posting.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "glg_fixture.h"
#include "support/query_text.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using testing::kContraInsert;
using testing::kDiscountInsert;
using testing::kMainInsert;

// The test framework builds a new object for each test, so each starts from the fixture's own
// tables with the counter at 41 and an empty journal.
class GlgPostingTest : public ::testing::Test, public testing::GlgFixture {
 protected:
  // Runs the posting's statements on the company database.
  void Post() { f.Exec(posting.ReturnSQL()); }
  // "account:debit/credit" of every journal row, in account order.
  std::string Journal() {
    // Sorted by account, so the expected texts don't depend on the order in which the rows were
    // inserted.
    db::ResultSet rs = f.company().Query(
        "SELECT [GLAccNo], [Debit], [Credit], [GLTrace] FROM GLGAccTxans ORDER "
        "BY [GLAccNo]");
    std::string text;
    for (size_t row = 0; row < rs.RecordCount(); ++row) {
      // Each entry also carries the trace number after "@" and ends with a space, which is why the
      // expected texts end in one: "1000:115/0@42 ".
      text += rs.AsString(row, "GLAccNo") + ":" + testing::PlainNumber(rs.AsString(row, "Debit")) +
              "/" + testing::PlainNumber(rs.AsString(row, "Credit")) + "@" +
              rs.AsString(row, "GLTrace") + " ";
    }
    return text;
  }
};

TEST_F(GlgPostingTest, CashSaleWritesThreeRowsInAccountOrder) {
  CashSale(115);

  ASSERT_EQ(posting.GenerateSQL(), "0");

  EXPECT_EQ(posting.GLTrace(), 42);
  EXPECT_EQ(
      posting.ReturnSQL(),
      kMainInsert +
          "'01','1000','0','42','202503','2025/03/02','POSCSH','Cash "
          "sale','115','0','115',"
          "'D','001','Till "
          "3','CASH','INV001','','','','','S','15','','N','N','','0',"
          "'2025/03/02','2025/03/02','08:04:09','SYSTEM','00-00-00-00');" +
          kMainInsert +
          "'01','2200','0','42','202503','2025/03/02','POSCSH','Cash "
          "sale','0','15','15',"
          "'C','001','Till "
          "3','CASH','INV001','','','','','','0','','N','N','','0',"
          "'2025/03/02','2025/03/02','08:04:09','SYSTEM','00-00-00-00');" +
          kMainInsert +
          "'01','4000','0','42','202503','2025/03/02','POSCSH','Cash "
          "sale','0','100',"
          "'100','C','001','Till "
          "3','CASH','INV001','','','','','S','15','','N','N','',"
          "'0','2025/03/02','2025/03/02','08:04:09','SYSTEM','00-00-00-00');");
  Post();
  EXPECT_EQ(Journal(), "1000:115/0@42 2200:0/15@42 4000:0/100@42 ");
  EXPECT_EQ(Counter(), "42");
}

// The two row layouts treat the stamp differently. Main rows cut "2025/03/02 23:59" to its first
// 10 characters and "08:04:09.123" to 8, while the contra row keeps both in full.
TEST_F(GlgPostingTest, StampIsCutOnMainRowsOnlyAndPostingDateFollowsIt) {
  CashSale(115);
  posting.DTODate = "2025/03/02 23:59";
  posting.DTOTime = "08:04:09.123";
  posting.DTOUser = "O'Brien";
  posting.ContraAccNo = 5000;
  posting.ContraAmount = 115;
  posting.ContraDrCr = "C";
  // DEBPMT has one link, so the single debit of 115 needs the contra credit of 115 to balance. The
  // exclusive and tax amounts left by CashSale find no link and give no rows.
  posting.TxTp = "DEBPMT";  // 1000 takes AmntIncl on the debit side

  ASSERT_EQ(posting.GenerateSQL(), "0");

  // A blank PostingDate takes the DTODate given by the caller, uncut, and not the transaction
  // date.
  EXPECT_EQ(posting.PostingDate, "2025/03/02 23:59");
  EXPECT_EQ(
      posting.ReturnSQL(),
      kMainInsert +
          "'01','1000','0','42','202503','2025/03/02','DEBPMT','Cash "
          "sale','115','0','115',"
          "'D','001','Till "
          "3','CASH','INV001','','','','','S','15','','N','N','','0',"
          "'2025/03/02 "
          "23:59','2025/03/02','08:04:09','O''Brien','00-00-00-00');" +
          kContraInsert +
          "'01','5000','0','42','202503','2025/03/02','DEBPMT','Cash "
          "sale','0','115','115',"
          "'C','001','Till "
          "3','CASH','INV001','','','','','S','0','','N','N','',"
          "'2025/03/02 23:59','2025/03/02 23:59','08:04:09.123','O''Brien',"
          "'00-00-00-00');");
  Post();
  EXPECT_EQ(Journal(), "1000:115/0@42 5000:0/115@42 ");
}

// The rounding left after the balance check goes into the tax row: added on
// a credit tax row, taken off a debit one. From 0.10 the posting fails.
struct RoundingCase {
  // journal is the expected Journal() text, empty where the posting is refused.
  const char* name;
  double incl;
  const char* tax_side;  // side of the tax link
  const char* result;
  const char* journal;
};
// The test framework finds this by overload and prints the case's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }

class GlgRoundingTest : public GlgPostingTest,
                        public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(GlgRoundingTest, TaxRowAbsorbsVarianceBelowTenCents) {
  const RoundingCase& c = GetParam();
  f.Exec(std::string("UPDATE GLGTxTpLinks SET [DrCr] = '") + c.tax_side +
         "' WHERE [GLAccNo] = 2200");
  // Moving the tax to the debit side alone would upset the totals, so the other two links swap
  // sides as well. The case then stays balanced apart from the rounding: 15 + 100 on debit against
  // 115.07 on credit.
  if (std::string(c.tax_side) == "D") {
    f.Exec("UPDATE GLGTxTpLinks SET [DrCr] = 'C' WHERE [GLAccNo] = 1000");
    f.Exec("UPDATE GLGTxTpLinks SET [DrCr] = 'D' WHERE [GLAccNo] = 4000");
  }
  CashSale(c.incl);

  EXPECT_EQ(posting.GenerateSQL(), testing::InEngineWords(f.company(), c.result));

  // The statements are run only for an accepted posting. A refused one must leave no SQL and no
  // trace number, and the journal check below then expects an empty table.
  if (std::string(c.result) == "0") {
    Post();
    EXPECT_EQ(Counter(), "42");
  } else {
    EXPECT_EQ(posting.ReturnSQL(), "");
    EXPECT_EQ(posting.GLTrace(), 0);
    EXPECT_EQ(Counter(),
              "41");  // no number is taken for a posting that does not balance
  }
  EXPECT_EQ(Journal(), c.journal);
}

// The variance is debits less credits. With 115.07 on debit it is 0.07 and a credit tax row
// becomes 15.07; with 114.91 it is -0.09 and the row becomes 14.91. With the sides swapped it is
// -0.07, and taking that off the debit tax row gives 15.07 again. The ten-cent cases sit on the
// limit: as binary doubles 115.10 - 115 comes out just under 0.10, so a comparison of the raw
// difference would let them pass.
INSTANTIATE_TEST_SUITE_P(
    Variance, GlgRoundingTest,
    ::testing::Values(
        RoundingCase{"Exact", 115, "C", "0",
                     "1000:115/0@42 2200:0/15@42 4000:0/100@42 "},
        RoundingCase{"SevenCentsOverCredit", 115.07, "C", "0",
                     "1000:115.07/0@42 2200:0/15.07@42 4000:0/100@42 "},
        RoundingCase{"NineCentsUnderCredit", 114.91, "C", "0",
                     "1000:114.91/0@42 2200:0/14.91@42 4000:0/100@42 "},
        RoundingCase{"SevenCentsOverDebit", 115.07, "D", "0",
                     "1000:0/115.07@42 2200:15.07/0@42 4000:100/0@42 "},
        RoundingCase{"TenCentsFails", 115.10, "C",
                     "999 - TxTp : POSCSH - Account: CASH - DocNo: INV001\r"
                     "Dr/Cr Posting Mismatch. DR = 115.1 - CR = 115",
                     ""},
        RoundingCase{"TenCentsUnderFails", 114.90, "C",
                     "999 - TxTp : POSCSH - Account: CASH - DocNo: INV001\r"
                     "Dr/Cr Posting Mismatch. DR = 114.9 - CR = 115",
                     ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Two kinds of link give no row: type C while AmntCost is zero, and types Z and Q, which match
// none of the amounts. Neither may stop the posting or write a row of zeros.
TEST_F(GlgPostingTest, CostAndUnknownAmountTypesPostOnlyWhatTheyHave) {
  f.Exec(
      "INSERT INTO GLGTxTpLinks ([CO], [TxTp], [GLAccNo], [AmountType], "
      "[DrCr]) VALUES "
      "('01', 'POSCSH', 1400, 'C', 'C'), ('01', 'POSCSH', 5100, 'C', 'D'), "
      "('01', 'POSCSH', 2100, 'Z', 'D'), ('01', 'POSCSH', 6100, 'Q', 'C')");
  // Account 2100 is put in the master so that the missing row is due to the amount type and not to
  // an unknown account.
  f.Exec("INSERT INTO GLGAccMaster ([CO], [GLAccNo]) VALUES ('01', 2100)");
  CashSale(115);
  ASSERT_EQ(posting.GenerateSQL(), "0");
  Post();
  EXPECT_EQ(Journal(), "1000:115/0@42 2200:0/15@42 4000:0/100@42 ");

  // Clears the first sale so that Journal shows the second one alone. The counter isn't reset,
  // hence trace number 43 below.
  f.Exec("DELETE FROM GLGAccTxans");
  CashSale(115);
  // Cost goes on both sides, 60 to 5100 on debit and 60 to 1400 on credit, so the totals stay
  // equal at 175.
  posting.AmntCost = 60;
  ASSERT_EQ(posting.GenerateSQL(), "0");
  Post();
  EXPECT_EQ(
      Journal(),
      "1000:115/0@43 1400:0/60@43 2200:0/15@43 4000:0/100@43 5100:60/0@43 ");
}

TEST_F(GlgPostingTest, ExemptAmountPostsOnItsOwnLink) {
  f.Exec(
      "INSERT INTO GLGTxTpLinks ([CO], [TxTp], [GLAccNo], [AmountType], "
      "[DrCr]) VALUES "
      "('01', 'POSCSH', 6100, 'X', 'C')");
  // The inclusive amount has to contain the exempt part: 100 + 15 + 50 = 165. Without the X link
  // the 50 would have no credit row and the balance check would fail.
  CashSale(165);
  posting.AmntExempt = 50;
  ASSERT_EQ(posting.GenerateSQL(), "0");
  Post();
  EXPECT_EQ(Journal(),
            "1000:165/0@42 2200:0/15@42 4000:0/100@42 6100:0/50@42 ");
}

// The document discount goes on the income side as read from the last I or E
// link, its tax on the other side; the balance check counts the net discount
// against the credits.
TEST_F(GlgPostingTest, DocumentDiscountRowsFollowTheIncomeSide) {
  // The net discount is 10 - 1.3 = 8.7, and the credits count as 15 + 100 - 8.7 = 106.3, which is
  // the inclusive amount given here.
  CashSale(106.3);
  posting.DocDiscount = 10;
  posting.DocDiscVAT = 1.3;
  // Neither 4500 nor 2210 is in the fixture's account master, and the posting still passes: unlike
  // the contra account, these two are not looked up there.
  posting.DiscAccNo = 4500;
  posting.DiscVATAccNo = 2210;
  // The spaces around the remark must be gone before the discount wording is added, giving "Till 3
  // Document Discount".
  posting.Remarks = "  Till 3 ";

  ASSERT_EQ(posting.GenerateSQL(), "0");

  const std::string& sql = posting.ReturnSQL();
  // The last income link in account order is 4000 on credit, so the discount goes to credit and
  // its tax to debit.
  const std::string discount_rows =
      kDiscountInsert +
      "'01','4500','0','42','202503','2025/03/02','POSCSH','Cash "
      "sale','0','10','10','C','001',"
      "'Till 3 Document "
      "Discount','CASH','INV001','','','','','S','','N','N','','2025/03/02',"
      "'2025/03/02','08:04:09','SYSTEM','00-00-00-00');" +
      kDiscountInsert +
      "'01','2210','0','42','202503','2025/03/02','POSCSH','Cash "
      "sale','1.3','0','1.3','D',"
      "'001','Till 3 VAT on Document "
      "Discount','CASH','INV001','','','','','S','','N','N','',"
      "'2025/03/02','2025/03/02','08:04:09','SYSTEM','00-00-00-00');";
  // Stops the test if the statement is too short; the unsigned subtraction below would otherwise
  // wrap round and substr would throw.
  ASSERT_GE(sql.size(), discount_rows.size());
  // Only the end of the text is compared, which also pins that the discount rows follow the link
  // rows.
  EXPECT_EQ(sql.substr(sql.size() - discount_rows.size()), discount_rows);
  Post();
  EXPECT_EQ(
      Journal(),
      "1000:106.3/0@42 2200:0/15@42 2210:1.3/0@42 4000:0/100@42 4500:0/10@42 ");
}

TEST_F(GlgPostingTest, DiscountWithoutIncomeLinkHasNoSide) {
  f.Exec("UPDATE GLGTxTpLinks SET [AmountType] = 'C' WHERE [TxTp] = 'DEBPMT'");
  Payment();
  posting.AmntCost = 8.7;
  posting.DocDiscount = 10;
  posting.DocDiscVAT = 1.3;
  // DR 8.7 against CR 0 - 8.7: a mismatch of 17.4, reported with both totals.
  EXPECT_EQ(posting.GenerateSQL(),
            "999 - TxTp : DEBPMT - Account: CASH - DocNo: INV001\r"
            "Dr/Cr Posting Mismatch. DR = 8.7 - CR = -8.7");

  // Closes the gap of 17.4 in the balance check, so that the rows can be built and looked at. The
  // other fields are still set from the failed call.
  posting.DocChgExcl = -17.4;
  ASSERT_EQ(posting.GenerateSQL(), "0");
  Post();
  // With no side known, the discount row has an empty DrCr and its amount stands in Credit.
  EXPECT_EQ(f.Rows("SELECT [DrCr], [Credit] FROM GLGAccTxans WHERE [Amount] = 10", "/"),
            "/10");
  // The tax row takes the opposite of the discount's side, and the opposite of an empty side comes
  // out as D.
  EXPECT_EQ(f.Rows("SELECT [DrCr], [Debit] FROM GLGAccTxans WHERE [Amount] = 1.3", "/"),
            "D/1.3");
}

// The period row decides: active and open passes; otherwise AllowPrevPost
// other than "N" lets the posting through, "N" stops a closed or inactive
// period.
struct PeriodCase {
  // active and open are stored in the period row just as given, so a case can also hold an empty
  // flag.
  const char* name;
  const char* active;
  const char* open;
  const char* allow_prev_post;
  const char* result;
};
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class GlgPeriodTest : public GlgPostingTest,
                      public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(GlgPeriodTest, PeriodMustBeActiveAndOpen) {
  const PeriodCase& c = GetParam();
  // Changes March alone, the period that holds the sale's date of 2025/03/02.
  f.Exec(std::string("UPDATE SYSAP SET [APActive] = '") + c.active +
         "', [APOpen] = '" + c.open + "' WHERE [AP] = 202503");
  CashSale(115);
  posting.AllowPrevPost = c.allow_prev_post;

  EXPECT_EQ(posting.GenerateSQL(), testing::InEngineWords(f.company(), c.result));
  // The period is checked before the trace number is taken, so a refusal leaves the counter at 41.
  EXPECT_EQ(Counter(), std::string(c.result) == "0" ? "42" : "41");
}

// Being closed is reported ahead of being inactive when both flags are "N". Empty flags pass even
// with AllowPrevPost "N", so a flag has to be "N" to stop a posting. The lower-case "y" shows that
// AllowPrevPost need not be exactly "Y".
INSTANTIATE_TEST_SUITE_P(
    Periods, GlgPeriodTest,
    ::testing::Values(PeriodCase{"ActiveOpen", "Y", "Y", "N", "0"},
                      PeriodCase{"Closed", "Y", "N", "N",
                                 "99 - Account Period : 202503 IS CLOSED"},
                      PeriodCase{"ClosedAllowed", "Y", "N", "Y", "0"},
                      PeriodCase{"Inactive", "N", "Y", "N",
                                 "99 - Account Period : 202503 IS INACTIVE"},
                      PeriodCase{"InactiveAllowed", "N", "Y", "y", "0"},
                      PeriodCase{"InactiveAndClosed", "N", "N", "N",
                                 "99 - Account Period : 202503 IS CLOSED"},
                      PeriodCase{"NeitherFlagSet", "", "", "N", "0"}),
    [](const auto& test) { return std::string(test.param.name); });

// The period comes from the transaction date, which must lie between a period's FromDate and
// ToDate; April has no row. 2025/02/28 is February's ToDate and still belongs to it.
TEST_F(GlgPostingTest, DateOutsideEveryPeriodFails) {
  CashSale(115);
  posting.TranDate = "2025/04/01";
  EXPECT_EQ(posting.GenerateSQL(),
            "99 - Accounting Period NOT FOUND for : 2025/04/01");

  posting.TranDate = "2025/02/28";  // February is closed
  EXPECT_EQ(posting.GenerateSQL(), "99 - Account Period : 202502 IS CLOSED");
  posting.AllowPrevPost = "Y";
  ASSERT_EQ(posting.GenerateSQL(), "0");
  // The row carries February's number, 202502, although March is the open period. Its trace number
  // is 42, so the two failed calls before it took none.
  EXPECT_NE(posting.ReturnSQL().find("'42','202502','2025/02/28'"),
            std::string::npos);
}

TEST_F(GlgPostingTest, TransactionTypeWithoutLinksFails) {
  CashSale(115);
  posting.TxTp = "POSXXX";
  EXPECT_EQ(posting.GenerateSQL(),
            "80 - Linked Transaction Types NOT FOUND for : [01] - POSXXX");
  // Account 9999 was never in the master, so with these three gone none of the four POSCSH links
  // has an account. The result is the same message as for a type without links.
  f.Exec("DELETE FROM GLGAccMaster WHERE [GLAccNo] IN (1000, 2200, 4000)");
  posting.TxTp =
      "POSCSH";  // its links name accounts missing from the master only
  EXPECT_EQ(posting.GenerateSQL(),
            "80 - Linked Transaction Types NOT FOUND for : [01] - POSCSH");
  EXPECT_EQ(Counter(), "41");
}

// Debit and contra credit are equal at 115, so the account is the sole reason for the failure. Its
// number exists under company 02, which shows that the lookup goes by company as well. The counter
// stays at 41 because the account is checked before a number is taken.
TEST_F(GlgPostingTest, ContraAccountMustExist) {
  Payment();
  posting.ContraAccNo = 6300;  // an account of company 02 only
  posting.ContraAmount = 115;
  posting.ContraDrCr = "C";
  EXPECT_EQ(posting.GenerateSQL(),
            "80 - Contra GL Account NOT FOUND for : [01] - 6300");
  EXPECT_EQ(Counter(), "41");
}

// The split of 500 would upset the balance of 115 against 115 if it were counted, so the result
// "0" already shows that it was ignored. The row must also remain in the till table, as no posting
// has used it.
TEST_F(GlgPostingTest, ContraWinsOverSplitsWhichStayUntouched) {
  ExecTill(
      "INSERT INTO TempGLGSplits ([CO], [GLSplitNo], [GLAccNo], [Amount]) "
      "VALUES ('01', 7, 6100, 500)");
  Payment();
  posting.ContraAccNo = 5000;
  posting.ContraAmount = 115;
  posting.ContraDrCr = "C";
  posting.SplitPost = true;
  posting.GLSplitNo = 7;
  posting.SplitDRCR = "C";

  ASSERT_EQ(posting.GenerateSQL(), "0");
  Post();
  EXPECT_EQ(Journal(), "1000:115/0@42 5000:0/115@42 ");
  EXPECT_EQ(TillScalar("SELECT COUNT(*) FROM TempGLGSplits"), "1");
}

// GenerateSQL has stored the new counter value before the batch runs, so undoing the batch doesn't
// give the number back. The next posting gets 43 and no journal row carries 42; callers must
// accept such gaps.
TEST_F(GlgPostingTest, BatchRolledBackLaterKeepsTheTraceNumberTaken) {
  CashSale(115);
  ASSERT_EQ(posting.GenerateSQL(), "0");
  AddSQL(f.session.batch, posting.ReturnSQL(), "NEW");
  AddSQL(f.session.batch, "INSERT INTO NoSuchTable ([CO]) VALUES ('01')", "");

  EXPECT_FALSE(hal_ExecSQL(f.session, 1));

  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM GLGAccTxans"), "0");
  EXPECT_EQ(Counter(), "42");
  CashSale(115);
  ASSERT_EQ(posting.GenerateSQL(), "0");
  EXPECT_EQ(posting.GLTrace(), 43);
}

// Every check runs before anything is read: SYSAP is gone, so a read would
// report "SQL Error Reading SYSAP". The first five checks stop at the first
// failure; of the two contra checks the last failing one is reported.
struct ValidationCase {
  // change is a plain function pointer, so the lambdas in the list can't capture anything.
  const char* name;
  void (*change)(TGlgPosting&);
  const char* result;
};
void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }

class GlgValidationTest : public GlgPostingTest,
                          public ::testing::WithParamInterface<ValidationCase> {
};

TEST_P(GlgValidationTest, ReportsTheCheckThatFails) {
  f.Exec("DROP TABLE SYSAP");
  CashSale(115);
  // Runs after CashSale so that it spoils an otherwise valid posting; in the other order CashSale,
  // which begins with Prepare, would undo it.
  GetParam().change(posting);
  EXPECT_EQ(posting.GenerateSQL(), GetParam().result);
  EXPECT_EQ(posting.ReturnSQL(), "");
  EXPECT_EQ(Counter(), "41");
}

// BlankTypeAndDate pins the first-failure rule with message 2, and ContraWithoutSideOrAmount the
// last-failure rule, where the missing side replaces the missing amount.
INSTANTIATE_TEST_SUITE_P(
    Checks, GlgValidationTest,
    ::testing::Values(
        ValidationCase{"NothingSet", [](TGlgPosting& p) { p.Prepare(); },
                       "1 - Company Code is Blank"},
        ValidationCase{"BlankCompany", [](TGlgPosting& p) { p.CO = " \t"; },
                       "1 - Company Code is Blank"},
        ValidationCase{"BlankTypeAndDate",
                       [](TGlgPosting& p) {
                         p.TxTp = "";
                         p.TranDate = "";
                       },
                       "2 - Transaction Type is Blank"},
        ValidationCase{"BlankDate", [](TGlgPosting& p) { p.TranDate = " "; },
                       "3 - Transaction DATE is Blank"},
        ValidationCase{"BlankBranch",
                       [](TGlgPosting& p) { p.SourceBranch = ""; },
                       "4 - Source Branch is Blank"},
        ValidationCase{
            "OnlyExemptAmount",
            [](TGlgPosting& p) {
              // An exempt amount doesn't count as an amount for this check, so a posting with
              // nothing else is refused.
              p.AmntIncl = p.AmntExcl = p.AmntTax = p.AmntCost = 0;
              p.AmntExempt = 50;
            },
            "5 - Exclusive/Inclusive/Tax/Cost Amounts are both Blank"},
        ValidationCase{"ContraWithoutAmount",
                       [](TGlgPosting& p) {
                         p.ContraAccNo = 5000;
                         p.ContraAmount = 0;
                         p.ContraDrCr = "C";
                       },
                       "99 - Contra Account has no Amount"},
        ValidationCase{"ContraNegativeAmount",
                       [](TGlgPosting& p) {
                         p.ContraAccNo = 5000;
                         // A negative contra amount is treated like a missing one; the direction
                         // must be given by ContraDrCr.
                         p.ContraAmount = -1;
                         p.ContraDrCr = "D";
                       },
                       "99 - Contra Account has no Amount"},
        ValidationCase{
            "ContraWithoutSideOrAmount",
            [](TGlgPosting& p) {
              p.ContraAccNo = 5000;
              p.ContraAmount = 0;
            },
            "99 - Contra Account Debit/Credit Indicator Not entered"}),
    [](const auto& test) { return std::string(test.param.name); });

// Pins the point where blank fields are filled: after the first five checks and before the contra
// checks. A failure on the branch leaves the stamp blank, while a failure on the contra side comes
// back with the stamp and PostingDate set.
TEST_F(GlgPostingTest, DefaultsAreFilledOnceTheFirstChecksPass) {
  CashSale(115);
  posting.SourceBranch = "";
  EXPECT_EQ(posting.GenerateSQL(), "4 - Source Branch is Blank");
  EXPECT_EQ(posting.DTODate, "");
  EXPECT_EQ(posting.PostingDate, "");

  posting.SourceBranch = "001";
  posting.ContraAccNo = 5000;
  EXPECT_EQ(posting.GenerateSQL(),
            "99 - Contra Account Debit/Credit Indicator Not entered");
  EXPECT_EQ(posting.DTODate, "2025/03/02");
  EXPECT_EQ(posting.DTOTime, "08:04:09");
  EXPECT_EQ(posting.DTOUser, "SYSTEM");
  EXPECT_EQ(posting.DTOMacID, "00-00-00-00");
  EXPECT_EQ(posting.PostingDate, "2025/03/02");

  // Filled defaults stay in the object after a call, so Prepare is needed before an unrelated
  // posting, or it would inherit this PostingDate and contra account.
  posting.Prepare();
  EXPECT_EQ(posting.PostingDate, "");
  EXPECT_EQ(posting.ContraAccNo, 0);
  EXPECT_EQ(posting.AllowPrevPost, "N");
  EXPECT_EQ(posting.Reversal, "N");
}

// Database errors come back as the posting's result; a number is taken only
// when the failure comes after the allocation.
struct DbErrorCase {
  // company_sql damages the company database before the posting runs, and contra chooses a payment
  // with a contra account, needed where the failing read is the contra account check.
  const char* name;
  const char* company_sql;
  bool contra;
  const char* result;
  const char* counter;  // "" when the counter cannot be read afterwards
};
void PrintTo(const DbErrorCase& c, std::ostream* os) { *os << c.name; }

class GlgDbErrorTest : public GlgPostingTest,
                       public ::testing::WithParamInterface<DbErrorCase> {};

TEST_P(GlgDbErrorTest, BecomesTheResult) {
  const DbErrorCase& c = GetParam();
  f.Exec(c.company_sql);
  if (c.contra) {
    Payment();
    posting.ContraAccNo = 5000;
    posting.ContraAmount = 115;
    posting.ContraDrCr = "C";
  } else {
    CashSale(115);
  }
  // A result ending in ": " is followed by the database's own message.
  const std::string expected = testing::InEngineWords(f.company(), c.result);
  const std::string result = posting.GenerateSQL();
  // For these results the engine's own wording is left open; the test asks only that some text
  // follows the prefix.
  if (expected.ends_with(": ")) {
    EXPECT_TRUE(result.starts_with(expected)) << result;
    EXPECT_GT(result.size(), expected.size()) << result;
  } else {
    EXPECT_EQ(result, expected);
  }
  // No failure may leave a transaction open on the company connection, or the caller's later work
  // would fall into it.
  EXPECT_FALSE(f.company().InTransaction());
  if (*c.counter) {
    EXPECT_EQ(Counter(), c.counter);
  }
}

// The cases follow the order of the reads: period, links, contra account, counter.
// AccountCheckUnreadable rebuilds the master with two columns and account 1000, which is enough
// for the link read to succeed and lets the contra account read be the one that fails.
INSTANTIATE_TEST_SUITE_P(
    Errors, GlgDbErrorTest,
    ::testing::Values(
        DbErrorCase{"PeriodsUnreadable", "DROP TABLE SYSAP", false,
                    "99 - SQL Error Reading SYSAP - no such table: SYSAP",
                    "41"},
        DbErrorCase{
            "LinksUnreadable", "DROP TABLE GLGTxTpLinks", false,
            "90 - SQL Error Reading GLGTxTpLinks : no such table: GLGTxTpLinks",
            "41"},
        DbErrorCase{
            "AccountCheckUnreadable",
            "DROP TABLE GLGAccMaster; CREATE TABLE GLGAccMaster (CO TEXT, "
            "GLAccNo "
            "INTEGER); INSERT INTO GLGAccMaster VALUES ('01', 1000)",
            true,
            "90 - SQL Error Reading Contra Account SQL : ",
            "41"},
        DbErrorCase{
            "CounterTableMissing", "DROP TABLE SYSNUMBERS", false,
            "99 - SQL Error Updating SYSNUMBERS - no such table: SYSNUMBERS",
            ""},
        DbErrorCase{"CounterRowMissing",
                    "DELETE FROM SYSNUMBERS WHERE [TxTp] = 'GLGTRC'", false,
                    "99 - NO Trace Numbering Record Found for Company : 01",
                    ""}),
    [](const auto& test) { return std::string(test.param.name); });

// Every text of the journal rows, given longer than its column, is written
// cut to the column's width; main rows cut the stamp to 10 and 8 characters
// and contra rows to the columns' widths.
TEST_F(GlgPostingTest, OverLongTextsAreCutToTheirColumns) {
  using testing::TextColumn;
  // CO, TxTp and TranDate are left out because they are used to find the links and the period; an
  // over-long value would end the posting before any row is built.
  const std::vector<TextColumn<TGlgPosting>> texts = {
      {&TGlgPosting::Details, "Details"},
      {&TGlgPosting::SourceBranch, "SourceBranch"},
      {&TGlgPosting::Remarks, "Remarks"},
      {&TGlgPosting::Account, "Account"},
      {&TGlgPosting::DocNo, "DocNo"},
      {&TGlgPosting::DocTxTp, "DocTxTp"},
      {&TGlgPosting::Ref1, "Ref1"},
      {&TGlgPosting::Ref2, "Ref2"},
      {&TGlgPosting::Ref3, "Ref3"},
      {&TGlgPosting::VATCode, "VATCode"},
      {&TGlgPosting::CostCenter, "CostCenter"},
      {&TGlgPosting::Reversal, "Reversal"},
      {&TGlgPosting::Recon, "Recon"},
      {&TGlgPosting::ReconDate, "ReconDate"},
      {&TGlgPosting::PostingDate, "PostingDate"},
      {&TGlgPosting::DTOUser, "DTOUser"},
      {&TGlgPosting::DTOMacID, "DTOMacID"},
  };
  // Kept apart from the other texts because the column widths apply to the stamp on the contra row
  // alone.
  const std::vector<TextColumn<TGlgPosting>> stamp = {
      {&TGlgPosting::DTODate, "DTODate"},
      {&TGlgPosting::DTOTime, "DTOTime"},
  };
  Payment();
  posting.ContraAccNo = 5000;
  posting.ContraAmount = 115;
  posting.ContraDrCr = "C";
  // Comes after Payment, whose assignments would otherwise replace the long texts.
  testing::GiveOverLong(posting, texts);
  testing::GiveOverLong(posting, stamp);
  ASSERT_EQ(posting.GenerateSQL(), "0");
  Post();
  // Account 1000 is the main row and 5000 the contra row, so both layouts are checked for the same
  // texts.
  testing::ExpectCutToColumns(f, "GLGAccTxans", texts, "[GLAccNo] = 1000");
  testing::ExpectCutToColumns(f, "GLGAccTxans", texts, "[GLAccNo] = 5000");
  testing::ExpectCutToColumns(f, "GLGAccTxans", stamp, "[GLAccNo] = 5000");
  // The main row's stamp is checked against fixed lengths, 10 for the date and 8 for the time,
  // whatever the widths of the columns.
  EXPECT_EQ(f.Scalar("SELECT [DTODate] FROM GLGAccTxans WHERE [GLAccNo] = 1000"),
            testing::OverLong().substr(0, 10));
  EXPECT_EQ(f.Scalar("SELECT [DTOTime] FROM GLGAccTxans WHERE [GLAccNo] = 1000"),
            testing::OverLong().substr(0, 8));
}

}  // namespace
}  // namespace halhq
