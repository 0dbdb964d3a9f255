// Debtor payments: posted once into the ledger under the debtor branch, then
// the aged balances rebuilt in the transaction of the trigger's status.
#include <gtest/gtest.h>

#include "core/stamps.h"
#include "debtor_fixture.h"
#include "support/table_changes.h"

namespace halhq {
namespace {

using testing::DebtorFixture;
using testing::EngineError;
using testing::InEngineWords;
using testing::TableChanges;

class DebtorPaymentTest : public ::testing::Test {
 protected:
  // A ledger row of account D1001 under the debtor branch 001.
  void AddLedger(int ap, const std::string& doc_no, double amount, const std::string& dr_cr) {
    f_.Exec(demo::InsertRow(
        "DEBTxan", {{"CO", "01"}, {"Branch", "001"}, {"DebtorType", "D"}, {"Account", "D1001"},
                    {"AP", IntToStr(ap)}, {"TxTp", dr_cr == "D" ? "POSASL" : "POSART"},
                    {"DocNo", doc_no}, {"Amount", FloatToStr(amount)}, {"DrCr", dr_cr},
                    {"Balance", FloatToStr(amount)}}));
  }

  // The payment document R100 of D1001: 120.00 in 202503, kept under the
  // debtor branch 001 and taken at branch 002.
  void AddPaymentDocument(const std::string& branch = "001") {
    f_.Exec(demo::InsertRow(
        "DOCHeader", {{"CO", "01"}, {"Branch", branch}, {"SourceBranch", "002"},
                      {"TxTp", "DEBPMT"}, {"DocNo", "R100"}, {"Account", "D1001"},
                      {"DrCr", "C"}, {"TranDate", "2025/03/02"}, {"AP", "202503"},
                      {"Details", "Payment on account"}, {"Reference", "EFT 5521"},
                      {"TotalIncl", "120"}, {"TotalVAT", "15.65"}, {"Paid", "120"},
                      {"VATIndicator", "S"}}));
    f_.Exec(demo::InsertRow("DOCPayments",
                            {{"CO", "01"}, {"Branch", branch}, {"SourceBranch", "002"},
                             {"TxTp", "DEBPMT"}, {"DocNo", "R100"}, {"Account", "D1001"},
                             {"PayCode", "EFT"}, {"Amount", "120"}}));
  }

  // A DEBBalance column of D1001 in period `ap`, as a number.
  double Bucket(int ap, const std::string& column) {
    db::ResultSet rs = f_.company().Query(
        "SELECT [" + column + "] FROM DEBBalance WHERE [CO] = '01' AND [Branch] = '001' AND "
        "[Account] = 'D1001' AND [AP] = " + IntToStr(ap));
    EXPECT_EQ(rs.RecordCount(), 1u) << "period " << ap;
    return rs.Empty() ? 0 : rs.AsDouble(0, column);
  }

  DebtorFixture f_;
};

TEST_F(DebtorPaymentTest, PaymentIsPostedUnderTheDebtorBranch) {
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "9");
  EXPECT_EQ(f_.TriggerMessage(), "Branch [002] : 1/1 - [DEBPMT] -  R100...DONE");
  db::ResultSet row = f_.company().Query("SELECT * FROM DEBTxan");
  ASSERT_EQ(row.RecordCount(), 1u);
  EXPECT_EQ(row.AsString(0, "Branch"), "001");
  EXPECT_EQ(row.AsString(0, "SourceBranch"), "002");
  EXPECT_EQ(row.AsString(0, "SubAccount"), "D1001");
  EXPECT_EQ(row.AsString(0, "DebtorType"), "D");
  EXPECT_EQ(row.AsString(0, "DocType"), "R");
  EXPECT_EQ(row.AsString(0, "VATCode"), "Z");
  EXPECT_DOUBLE_EQ(row.AsDouble(0, "VATRate"), 0);
  EXPECT_DOUBLE_EQ(row.AsDouble(0, "VATAmount"), 15.65);
  EXPECT_DOUBLE_EQ(row.AsDouble(0, "Amount"), 120);
  EXPECT_DOUBLE_EQ(row.AsDouble(0, "PaidAmount"), 120);
  EXPECT_EQ(row.AsString(0, "DrCr"), "C");
  EXPECT_EQ(row.AsString(0, "Reference"), "EFT 5521");
  EXPECT_EQ(row.AsInt(0, "AP"), 202503);
  // The balances are rebuilt: an overpaid account shows a negative current bucket.
  EXPECT_DOUBLE_EQ(Bucket(202503, "DCurr"), -120);
}

TEST_F(DebtorPaymentTest, PaymentTriggeredTwiceIsPostedOnce) {
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();
  f_.AddTrigger("DEBPMT", "D1001", "R100");
  f_.RunQueue();

  EXPECT_EQ(f_.Count("DEBTxan"), "1");
  EXPECT_EQ(f_.Count("SvrHQTrig", "[Status] = '9'"), "3");
  EXPECT_DOUBLE_EQ(Bucket(202503, "DCurr"), -120);
}

// Branches 002 and 003 share the debtor branch 001 and number their payments
// apart: branch 003's R100 (read first, already in the ledger) is not branch
// 002's. Branch 002's R100 is read and posted as its own, once.
TEST_F(DebtorPaymentTest, AnotherBranchsPaymentOfTheSameNumberIsNotThisOne) {
  f_.Exec(demo::InsertRow(
      "DOCHeader", {{"CO", "01"}, {"Branch", "001"}, {"SourceBranch", "003"}, {"TxTp", "DEBPMT"},
                    {"DocNo", "R100"}, {"Account", "D1001"}, {"DrCr", "C"},
                    {"TranDate", "2025/03/01"}, {"AP", "202503"}, {"TotalIncl", "75"}}));
  f_.Exec(demo::InsertRow(
      "DEBTxan", {{"CO", "01"}, {"Branch", "001"}, {"SourceBranch", "003"}, {"DebtorType", "D"},
                  {"Account", "D1001"}, {"AP", "202503"}, {"TxTp", "DEBPMT"}, {"DocNo", "R100"},
                  {"Amount", "75"}, {"DrCr", "C"}, {"Balance", "75"}}));
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();
  f_.AddTrigger("DEBPMT", "D1001", "R100");
  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(1), "9");
  EXPECT_EQ(f_.TriggerMessage(1), "Branch [002] : 1/1 - [DEBPMT] -  R100...DONE");
  EXPECT_EQ(f_.TriggerStatus(2), "9");
  EXPECT_EQ(f_.Rows("SELECT [SourceBranch], [Amount] FROM DEBTxan ORDER BY [RecID]"),
            "003 75,002 120");
}

TEST_F(DebtorPaymentTest, CreditsPayTheOldestDebitsFirst) {
  AddLedger(202501, "INV1", 100, "D");
  AddLedger(202503, "INV2", 50, "D");
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus(), "9");
  // One row per period from the one before the first ledger period up to
  // the current one.
  EXPECT_EQ(f_.Count("DEBBalance"), "4");
  EXPECT_EQ(f_.Count("DEBBalance", "[AP] = 202412"), "1");
  EXPECT_DOUBLE_EQ(Bucket(202503, "DCurr"), 30);
  EXPECT_DOUBLE_EQ(Bucket(202503, "D030"), 0);
  EXPECT_DOUBLE_EQ(Bucket(202503, "D060"), 0);
  EXPECT_DOUBLE_EQ(Bucket(202503, "Dover"), 0);
  // The open balances the ledger rows carry, by period: 50 now (less the
  // payment's own open balance of 0), 100 two periods back.
  EXPECT_DOUBLE_EQ(Bucket(202503, "BCurr"), 50);
  EXPECT_DOUBLE_EQ(Bucket(202503, "B060"), 100);
  // The earlier periods see no credit yet.
  EXPECT_DOUBLE_EQ(Bucket(202502, "D030"), 100);
  EXPECT_DOUBLE_EQ(Bucket(202501, "DCurr"), 100);
  EXPECT_DOUBLE_EQ(Bucket(202412, "DCurr"), 0);
  EXPECT_EQ(f_.Count("DEBBalance", "[DebtorType] = 'D' AND [PDC] = 0 AND [DTOUser] = 'SYSTEM' "
                                   "AND [DTOMacID] = 'TILLPC' AND [DTODate] = " +
                                       QuotedStr(ServerDate(f_.session))),
            "4");
}

TEST_F(DebtorPaymentTest, OldBalancesAreReplaced) {
  AddLedger(202503, "INV2", 50, "D");
  f_.Exec("INSERT INTO DEBBalance ([CO], [Branch], [Account], [AP], [DCurr]) VALUES "
          "('01', '001', 'D1001', 202503, 999), ('01', '001', 'D1001', 201001, 5)");
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();

  EXPECT_EQ(f_.Count("DEBBalance", "[AP] = 201001"), "0");
  EXPECT_EQ(f_.Count("DEBBalance", "[AP] = 202503"), "1");
  EXPECT_DOUBLE_EQ(Bucket(202503, "DCurr"), -70);
}

TEST_F(DebtorPaymentTest, MissingDocumentFailsWithTheTriggersBranch) {
  AddPaymentDocument("002");  // kept under the trigger's branch, not the debtor branch
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "2");
  EXPECT_EQ(f_.TriggerMessage(), "Payment Document NOT FOUND : [01/002] - R100");
  EXPECT_EQ(f_.Count("DEBTxan"), "0");
  EXPECT_EQ(f_.Count("DEBBalance"), "0");
}

// The ledger row and the trigger's "9" are one transaction: when it fails
// no row is written and the trigger says why.
TEST_F(DebtorPaymentTest, FailingBatchLeavesTheTriggerFailedWithTheDatabaseMessage) {
  TableChanges changes(f_.company());
  changes.ReadOnlyView("DEBTxan");
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "2");
  EXPECT_EQ(f_.TriggerMessage(),
            "[debpmt_Post_Payment] " +
                EngineError(f_.company(), "INSERT INTO DEBTxan ([CO]) VALUES ('01')"));
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM DEBTxanRows"), "0");
  ASSERT_EQ(f_.ui.boxes.size(), 1u);
}

// A rebuild that fails after the ledger row committed fails the trigger with
// the reason, never "9" with balances that lack the payment; a second run
// posts nothing more and finishes the balances.
TEST_F(DebtorPaymentTest, FailedRebuildFailsTheTriggerAndARerunFinishesIt) {
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");
  {
    TableChanges changes(f_.company());
    changes.ReadOnlyView("DEBBalance");
    f_.RunQueue();
    EXPECT_EQ(f_.TriggerStatus(1), "2");
    EXPECT_EQ(f_.TriggerMessage(1),
              "[deb_Calc_OI_Aged_Balance] SQL Error on Table: DEBBalance :- " +
                  EngineError(f_.company(), "DELETE FROM DEBBalance WHERE [CO] = '01'"));
  }
  EXPECT_EQ(f_.Count("DEBTxan"), "1");
  EXPECT_EQ(f_.Count("DEBBalance"), "0");

  f_.AddTrigger("DEBPMT", "D1001", "R100");
  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(2), "9");
  EXPECT_EQ(f_.Count("DEBTxan"), "1");
  EXPECT_DOUBLE_EQ(Bucket(202503, "DCurr"), -120);
}

// A failed look-up of the ledger must not post the payment a second time.
TEST_F(DebtorPaymentTest, FailedLedgerLookupPostsNothing) {
  TableChanges changes(f_.company());
  changes.MoveAside("DEBTxan");
  AddPaymentDocument();
  f_.AddTrigger("DEBPMT", "D1001", "R100");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "2");
  EXPECT_EQ(f_.TriggerMessage(),
            InEngineWords(f_.company(), "[debpmt_IsProcessed] SQL Error on Table: DEBTxan :- "
                                        "no such table: DEBTxan"));
  ASSERT_EQ(f_.ui.errors.size(), 1u);
  EXPECT_EQ(f_.ui.errors[0].ErrorNo, "999999");
  EXPECT_EQ(f_.ui.errors[0].Routine, "debpmt_IsProcessed");
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM DEBTxanRows"), "0");
}

}  // namespace
}  // namespace halhq
