// GL rows of account sales and returns posted as a split distribution of the
// document's linked accounts.
#include "pos/sales_split_gl.h"

#include <gtest/gtest.h>

#include "core/sql_batch.h"
#include "pos/stock_fixture.h"

namespace halhq::testing {
namespace {

// Post leaves the GL rows in batch 1 and touches no ledger table, so a test looks at the batch
// before s.Commit() and at GLGAccTxans after it. A new test has to keep that order.
class SplitGlTest : public ::testing::Test {
 protected:
  // Account sales link 1100 (debtors, incl, D), 1400 (stock, cost, C), 2200
  // (tax, C), 4000 (sales, excl, C) and 5100 (cost of sales, D); returns the
  // other way round. The trace counter stands at 41.
  SplitGlTest() {
    // Each account linked below also gets a master row; the exempt test does the same for its
    // extra account 4100.
    s.f.Exec(
        "INSERT INTO GLGAccMaster ([CO], [GLAccNo]) VALUES ('01', 1100), ('01', 1400), "
        "('01', 2200), ('01', 4000), ('01', 5100)");
    // The letter C means two things here: as AmountType it is the cost, as DrCr the credit side. A
    // sale of 100 + 15 tax with cost 60 debits 115 + 60 = 175 and credits 100 + 15 + 60 = 175.
    // Returns have no cost links, so they balance on 115 alone.
    s.f.Exec(
        "INSERT INTO GLGTxTpLinks ([CO], [TxTp], [GLAccNo], [AmountType], [DrCr]) VALUES "
        "('01', 'POSASL', 4000, 'E', 'C'), ('01', 'POSASL', 1100, 'I', 'D'), "
        "('01', 'POSASL', 2200, 'T', 'C'), ('01', 'POSASL', 5100, 'C', 'D'), "
        "('01', 'POSASL', 1400, 'C', 'C'), "
        "('01', 'POSART', 1100, 'I', 'C'), ('01', 'POSART', 4000, 'E', 'D'), "
        "('01', 'POSART', 2200, 'T', 'D')");
    // The next trace drawn is 42, so a counter still at 41 after a posting proves that none was
    // drawn.
    s.f.Exec(
        "INSERT INTO SYSNUMBERS ([CO], [ModCode], [TxTp], [Number]) VALUES "
        "('01', 'GLG', 'GLGTRC', 41)");
  }

  // Writes the header, reads it back as the server would and posts it without any document lines.
  // The batch is cleared just before posting, so what it holds afterwards comes from
  // poscsh_Post_SplitGL alone.
  bool Post(const HeaderSpec& header) {
    s.Header(header);
    SalesDocument doc = s.Read(header.tx_tp, header.doc_no);
    ClearSQL(s.session().batch);
    return poscsh_Post_SplitGL(s.session(), doc);
  }

  // "account:debit:credit" of every row in account order.
  std::string Rows() {
    // The ORDER BY makes the text independent of the order of insertion. Every row ends in a
    // blank, the last one too, so the expected strings need that trailing blank.
    const db::ResultSet rs = s.f.company().Query(
        "SELECT [GLAccNo], [Debit], [Credit] FROM GLGAccTxans ORDER BY [GLAccNo]");
    std::string text;
    for (size_t i = 0; i < rs.RecordCount(); ++i) {
      text += rs.AsString(i, "GLAccNo") + ":" + FloatToStr(rs.AsDouble(i, "Debit")) + ":" +
              FloatToStr(rs.AsDouble(i, "Credit")) + " ";
    }
    return text;
  }
  std::string Counter() { return s.Text("SELECT [Number] FROM SYSNUMBERS"); }

  StockFixture s;
};

TEST_F(SplitGlTest, AccountSalePostsOneRowPerLinkedAccount) {
  ASSERT_TRUE(Post({.tx_tp = "POSASL", .doc_no = "INV7", .account = "D001",
                    .details = "Order 7", .total_excl = 100, .total_incl = 115,
                    .total_vat = 15, .total_cost = 60}));
  // One entry per linked account. The first is 1100 although the link of 4000 was inserted first,
  // so rows are built in account order; the levelling cases below depend on that order.
  ASSERT_EQ(s.session().batch.Memo(1).size(), 5u);
  EXPECT_EQ(s.session().batch.Memo(1)[0],
            "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GlsubAccNo], [Gltrace], [AP], "
            "[TranDate], [TxTp], [Details], [Debit], [Credit], [Amount], [DrCr], "
            "[SourceBranch], [Remarks], [Account], [DocNo], [Ref1], [Ref2], [Ref3], [DTODate], "
            "[DTOTime], [DTOUser], [DTOMacID], [DocTxTp], [Costcenter], [Reversal], [Recon], "
            "[ReconDate], [PostingDate], [VATCode] ) VALUES ( '01','1100','0','42','202503',"
            "'2025/03/02','POSASL','ACCOUNT SALE: [D001] Order 7','115','0','115','D','001','',"
            "'D001','INV7','','','','2025/03/02','08:00:00','CASHIER','TILL3','POSASL','','N',"
            "'N','','2025/03/02','') ;");
  // Up to here the rows exist only as text in the batch; the queries below need them in the table.
  s.Commit();
  EXPECT_EQ(Rows(), "1100:115:0 1400:0:60 2200:0:15 4000:0:100 5100:60:0 ");
  EXPECT_EQ(Counter(), "42");
  const std::string row = " FROM GLGAccTxans WHERE [GLAccNo] = 1100";
  EXPECT_EQ(s.Text("SELECT [GLTrace]" + row), "42");
  EXPECT_EQ(s.Text("SELECT [Details]" + row), "ACCOUNT SALE: [D001] Order 7");
  EXPECT_EQ(s.Text("SELECT [DrCr]" + row), "D");
  EXPECT_DOUBLE_EQ(s.Number("SELECT [Amount]" + row), 115);
  EXPECT_EQ(s.Text("SELECT [Account]" + row), "D001");
  EXPECT_EQ(s.Text("SELECT [DocNo]" + row), "INV7");
  EXPECT_EQ(s.Text("SELECT [DocTxTp]" + row), "POSASL");
  EXPECT_EQ(s.Text("SELECT [AP]" + row), "202503");
  EXPECT_EQ(s.Text("SELECT [PostingDate]" + row), "2025/03/02");
  EXPECT_EQ(s.Text("SELECT [DTOUser]" + row), "CASHIER");
  EXPECT_EQ(s.Text("SELECT [Reversal]" + row), "N");
  EXPECT_DOUBLE_EQ(s.Number("SELECT [Amount] FROM GLGAccTxans WHERE [GLAccNo] = 4000"), 100);
}

TEST_F(SplitGlTest, ExemptPartIsLeftOutOfTheSalesAmount) {
  s.f.Exec("INSERT INTO GLGAccMaster ([CO], [GLAccNo]) VALUES ('01', 4100)");
  s.f.Exec(
      "INSERT INTO GLGTxTpLinks ([CO], [TxTp], [GLAccNo], [AmountType], [DrCr]) VALUES "
      "('01', 'POSASL', 4100, 'X', 'C')");
  // Of the 100 exclusive, 20 is exempt: the E link takes 100 - 20 = 80 and the X link 20. The
  // credits stay 80 + 20 + 15 + 60 = 175, so splitting off the exempt part doesn't upset the
  // balance.
  ASSERT_TRUE(Post({.tx_tp = "POSASL", .account = "D001", .total_excl = 100,
                    .total_incl = 115, .total_vat = 15, .total_exempt = 20, .total_cost = 60}));
  s.Commit();
  EXPECT_EQ(Rows(), "1100:115:0 1400:0:60 2200:0:15 4000:0:80 4100:0:20 5100:60:0 ");
}

TEST_F(SplitGlTest, AccountReturnSaysSoInItsDetailsCutTo50) {
  ASSERT_TRUE(Post({.tx_tp = "POSART", .doc_no = "CRN1", .account = "D001",
                    .dr_cr = "C",
                    .details = "Damaged goods returned by the customer at the counter",
                    .total_excl = 100, .total_incl = 115, .total_vat = 15}));
  s.Commit();
  // The sides are those of a sale turned round: 15 + 100 debited against 115 credited, with no
  // cost or stock rows.
  EXPECT_EQ(Rows(), "1100:0:115 2200:15:0 4000:100:0 ");
  const std::string details = s.Text("SELECT [Details] FROM GLGAccTxans WHERE [GLAccNo] = 1100");
  // The prefix with the account takes 23 characters, which leaves 27 for the document's own
  // details; the cut falls inside "the".
  EXPECT_EQ(details, "ACCOUNT RETURN: [D001] Damaged goods returned by t");
  EXPECT_EQ(details.size(), 50u);
}

// One setting of the rounding parameter and the ledger it must lead to. The name becomes part of
// the test's name, so it may hold only letters and digits.
struct Levelling {
  const char* name;
  std::string rounding_account;  // parameter GLG 4
  std::string rows;
};

class SplitGlLevellingTest : public SplitGlTest,
                             public ::testing::WithParamInterface<Levelling> {};

// Debits 175.00 against credits 174.95: the first credit line takes 0.05.
TEST_P(SplitGlLevellingTest, SmallDifferenceGoesToTheFirstLineOfTheShortSide) {
  // Has to be set before Post, which reads the header and distributes the amounts in one go.
  s.Param("GLG", 4, GetParam().rounding_account);
  ASSERT_TRUE(Post({.tx_tp = "POSASL", .account = "D001", .total_excl = 100,
                    .total_incl = 115, .total_vat = 14.95, .total_cost = 60}));
  s.Commit();
  EXPECT_EQ(Rows(), GetParam().rows);
  // Compared with a tolerance because sums with 0.05 in them are not exact in binary floating
  // point.
  EXPECT_NEAR(s.Number("SELECT SUM([Debit]) - SUM([Credit]) FROM GLGAccTxans"), 0, 1e-9);
}

// 1400 is the lowest credit account, so it takes the 0.05 and becomes 60.05. Named as the rounding
// account it is passed over, and 2200 becomes 14.95 + 0.05 = 15. The blanks around 1400 show that
// the parameter is matched without its padding.
INSTANTIATE_TEST_SUITE_P(
    Accounts, SplitGlLevellingTest,
    ::testing::Values(
        Levelling{"FirstCreditLine", "", "1100:115:0 1400:0:60.05 2200:0:14.95 4000:0:100 5100:60:0 "},
        Levelling{"NeverTheRoundingAccount", " 1400 ",
                  "1100:115:0 1400:0:60 2200:0:15 4000:0:100 5100:60:0 "}),
    [](const ::testing::TestParamInfo<Levelling>& case_info) { return case_info.param.name; });

// The credits are 100 + 14.8 + 60 = 174.8, which is 0.20 short of 175. That is too much to level,
// where 0.05 was not. The check comes before the counter is touched, so a refused document uses up
// no number.
TEST_F(SplitGlTest, UnbalancedDistributionFailsBeforeATraceIsDrawn) {
  EXPECT_FALSE(Post({.tx_tp = "POSASL", .account = "D001", .total_excl = 100,
                     .total_incl = 115, .total_vat = 14.8, .total_cost = 60}));
  EXPECT_EQ(s.session().trig.ReturnMsg,
            "Error Posting Split GL: Debit vs Credit Totals DO NOT MATCH\rCheck Ledger Setup "
            "for Stock Items\rDebit : 175\rCredit : 174.8");
  EXPECT_TRUE(s.session().batch.Empty(1));
  EXPECT_EQ(Counter(), "41");
}

// No links for the type gives no rows, which counts as success and not as a fault in the setup.
TEST_F(SplitGlTest, NothingToPostDrawsNoTrace) {
  s.f.Exec("DELETE FROM GLGTxTpLinks");
  ASSERT_TRUE(Post({.tx_tp = "POSASL", .account = "D001", .total_excl = 100,
                    .total_incl = 115, .total_vat = 15}));
  EXPECT_TRUE(s.session().batch.Empty(1));
  EXPECT_EQ(Counter(), "41");
}

// Here the links are in place but the header names no amounts, so the result must come from the
// amounts and not from a lack of accounts.
TEST_F(SplitGlTest, DocumentWithoutTotalPostsNothing) {
  ASSERT_TRUE(Post({.tx_tp = "POSASL", .account = "D001"}));
  EXPECT_TRUE(s.session().batch.Empty(1));
  EXPECT_EQ(Counter(), "41");
}

// The amounts balance at 175, so only the absent counter can fail this document. The empty batch
// shows that no row is left behind without a trace.
TEST_F(SplitGlTest, MissingTraceCounterFailsTheDocument) {
  s.f.Exec("DELETE FROM SYSNUMBERS");
  EXPECT_FALSE(Post({.tx_tp = "POSASL", .account = "D001", .total_excl = 100,
                     .total_incl = 115, .total_vat = 15, .total_cost = 60}));
  EXPECT_EQ(s.session().trig.ReturnMsg,
            "Error Posting Split GL: 99 - NO Trace Numbering Record Found for Company : 01");
  EXPECT_TRUE(s.session().batch.Empty(1));
}

}  // namespace
}  // namespace halhq::testing
