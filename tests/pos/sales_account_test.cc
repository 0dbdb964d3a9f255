// Account sales and returns: the GL rows built by the posting engine from the
// company's links, the trace number carried into DEBTxan, the debtor's aged
// balance and the close of the debtor's pre-authorisations.
#include <gtest/gtest.h>

#include "pos_fixture.h"

namespace halhq::testing {
namespace {

// Each test gets a freshly seeded store, so document numbers such as AS1 can be reused and the
// trace counter starts from 1000 again.
class SalesAccountTest : public ::testing::Test {
 protected:
  PosFixture f_;
};

TEST_F(SalesAccountTest, AccountSalePostsGlRowsInAccountOrderUnderOneTrace) {
  // 2 x 57.50 = 115.00 incl., 15.00 VAT.
  f_.AddDocument(AccountDoc("POSASL", "AS1", "D1001", {{"EGGS18", 2, 57.5}}));

  f_.RunQueue();

  // Stops here when posting failed, showing the trigger's message, since the row checks below
  // would only repeat that failure.
  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  // Reading in RecID order makes the loop below check the order in which the rows were written,
  // not just their contents.
  db::ResultSet gl = f_.Rows(
      "SELECT [GLAccNo], [GLTrace], [Debit], [Credit], [DrCr], [TxTp], [DocNo], [Account], "
      "[SourceBranch], [Remarks] FROM GLGAccTxans ORDER BY [RecID]");
  ASSERT_EQ(gl.RecordCount(), 3u);
  // The debtor is debited with 115, and tax (15) and sales (100) are credited, so the entry
  // balances under its one trace number.
  const struct {
    int account;
    double debit, credit;
  } expected[] = {{1100, 115, 0}, {2200, 0, 15}, {4000, 0, 100}};
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(gl.AsInt(r, "GLAccNo"), expected[r].account);
    EXPECT_DOUBLE_EQ(gl.AsDouble(r, "Debit"), expected[r].debit);
    EXPECT_DOUBLE_EQ(gl.AsDouble(r, "Credit"), expected[r].credit);
    EXPECT_EQ(gl.AsInt(r, "GLTrace"), 1001);  // the demo counter stands at 1000
    EXPECT_EQ(gl.AsString(r, "DocNo"), "AS1");
    EXPECT_EQ(gl.AsString(r, "Account"), "D1001");
    EXPECT_EQ(gl.AsString(r, "Remarks"), "Account sale");  // the type's description
  }
  db::ResultSet deb = f_.Rows("SELECT [TxTp], [DrCr], [DocType], [Amount], [GLTrace] FROM DEBTxan");
  ASSERT_EQ(deb.RecordCount(), 1u);  // no payment row for an account document
  EXPECT_EQ(deb.AsString(0, "TxTp"), "POSASL");
  EXPECT_EQ(deb.AsString(0, "DrCr"), "D");
  EXPECT_EQ(deb.AsString(0, "DocType"), "I");
  EXPECT_EQ(deb.AsInt(0, "GLTrace"), 1001);
  // The period comes from the document's AP column, which the fixture fills with 202503. The whole
  // 115 lands in the current bucket.
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [DCURR] FROM DEBBalance WHERE [Account] = 'D1001' AND "
                             "[AP] = 202503 AND [Branch] = '001'"),
                   115);
}

TEST_F(SalesAccountTest, ExemptPartIsLeftOutOfTheExclusiveAmount) {
  // Links that take the exempt amount on its own account.
  f_.Exec("INSERT INTO GLGTxTpLinks ([CO], [TxTp], [GLAccNo], [AmountType], [DrCr]) VALUES "
          "('01', 'POSASL', 6100, 'X', 'C')");
  TestDoc sale = AccountDoc("POSASL", "AS1", "D1001", {{"EGGS18", 2, 57.5}});
  // The exempt 20 is part of the exclusive 100, so sales gets 100 - 20 = 80 and the 'X' link gets
  // 20. With 15 VAT the credits still add up to 115.
  sale.header = {{"TotalExcl", "100"}, {"TotalExempt", "20"}};
  f_.AddDocument(sale);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [Credit] FROM GLGAccTxans WHERE [GLAccNo] = 4000"), 80);
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [Credit] FROM GLGAccTxans WHERE [GLAccNo] = 6100"), 20);
}

TEST_F(SalesAccountTest, WithoutGlSwitchNoGlRowsAndTraceZero) {
  // SetParam logs in again after replacing the parameter, so the switch is in force before the
  // queue runs.
  f_.SetParam("CO", 20, "N");
  f_.AddDocument(AccountDoc("POSASL", "AS1", "D1001", {{"EGGS18", 2, 57.5}}));

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  EXPECT_EQ(f_.Count("GLGAccTxans"), 0);
  EXPECT_EQ(f_.Number("SELECT [GLTrace] FROM DEBTxan"), 0);
  // The counter still stands at 1000: with GL switched off, no trace number is used up.
  EXPECT_EQ(f_.Number("SELECT [Number] FROM SYSNUMBERS WHERE [TxTp] = 'GLGTRC'"), 1000);
}

TEST_F(SalesAccountTest, AccountReturnComesOffTheCurrentBucket) {
  // An opening balance of 400 shows the return being subtracted from an existing row: 400 - 250 =
  // 150.
  f_.Exec("INSERT INTO DEBBalance ([CO], [Branch], [Account], [AP], [DebtorType], [DCURR]) "
          "VALUES ('01', '001', 'D1002', 202503, 'A', 400)");
  // 250.00 incl.
  f_.AddDocument(AccountDoc("POSART", "AR1", "D1002", {{"COFFEE250", 2, 125}}));

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AR1"), "9") << f_.TriggerMessage("AR1");
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [DCURR] FROM DEBBalance WHERE [Account] = 'D1002'"), 150);
  db::ResultSet deb = f_.Rows("SELECT [TxTp], [DrCr], [DocType], [Amount] FROM DEBTxan");
  ASSERT_EQ(deb.RecordCount(), 1u);
  EXPECT_EQ(deb.AsString(0, "DrCr"), "C");  // blank DrCr of a return
  EXPECT_EQ(deb.AsString(0, "DocType"), "C");
  // The return's links: sales and tax debited, the debtor credited.
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [Credit] FROM GLGAccTxans WHERE [GLAccNo] = 1100"), 250);
  // VAT included in 250.00 is 250 - 250 / 1.15 = 32.61, which leaves 217.39 for sales.
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [Debit] FROM GLGAccTxans WHERE [GLAccNo] = 4000"),
                   RoundDigits(2, 250 - 32.61));
}

TEST_F(SalesAccountTest, AccountSaleClosesTheDebtorsPreAuthorisationsOfItsDay) {
  // Only the first two rows match the sale. The others differ from it in one key each: the day,
  // the branch, then the debtor.
  f_.Exec("INSERT INTO DEBPreAuth ([CO], [Branch], [Account], [TranDate], [Status]) VALUES "
          "('01', '001', 'D1001', '2025/03/02', 'O'), ('01', '001', 'D1001', '2025/03/02', 'O'), "
          "('01', '001', 'D1001', '2025/03/01', 'O'), ('01', '002', 'D1001', '2025/03/02', 'O'), "
          "('01', '001', 'D1002', '2025/03/02', 'O')");
  f_.AddDocument(AccountDoc("POSASL", "AS1", "D1001", {{"EGGS18", 1, 57.5}}));
  // D1002 has an open pre-authorisation of the same day, so this return would close it if returns
  // were treated like sales.
  TestDoc ret = AccountDoc("POSART", "AR1", "D1002", {{"EGGS18", 1, 57.5}});
  f_.AddDocument(ret);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  ASSERT_EQ(f_.TriggerStatus("AR1"), "9") << f_.TriggerMessage("AR1");
  // The two counts work together: two rows are closed in total, and the same two carry the sale's
  // debtor, branch and day, so nothing else was closed.
  EXPECT_EQ(f_.Count("DEBPreAuth", "[Status] = 'C'"), 2);
  EXPECT_EQ(f_.Count("DEBPreAuth", "[Status] = 'C' AND [Account] = 'D1001' AND "
                                   "[Branch] = '001' AND [TranDate] = '2025/03/02'"),
            2);
}

}  // namespace
}  // namespace halhq::testing
