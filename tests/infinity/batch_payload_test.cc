// The transaction objects of the batch payload, compared as the text the
// platform receives, for documents of every kind.
#include "infinity/batch_payload.h"

#include <gtest/gtest.h>

#include "infinity/infinity_fixture.h"
#include "infinity/json_wire.h"

namespace halhq {
namespace {

using nlohmann::ordered_json;

// The members every document of the fixture's till shares.
const std::string kTill =
    R"("deviceId":"T1","partnerNumber":"P77","eCommerce":"No","externalStoreId":"0",)"
    R"("operatorId":"T1","operatorName":"Front Till",)";
// The closing braces end the department, the product and the line object itself, so a use of this
// text must be followed by a comma or the end of the line list.
const std::string kKettle =
    R"("product":{"barcode":"600100","description":"Kettle",)"
    R"("department":{"departmentName":"Appliances","departmentNumber":"D1"}}})";

// The inserts, the session and the operator come from InfinityFixture. A test adds a header, its
// lines and a trigger, then calls Build() and compares the result.
class BatchPayloadTest : public ::testing::Test, public testing::InfinityFixture {
 protected:
  // The run values as the batch run sets them, and the payload of every
  // pending trigger in creation order.
  bool Build() {
    // Starts from fresh run values, so a card or document number left by an earlier Build() in the
    // same test cannot leak into this one.
    run = InfinityRun{};
    run.PartnerNumber = "P77";
    run.ExcludedAccount = excluded;
    // Takes every waiting trigger, not only the newest, so a test that builds repeatedly must
    // remove the triggers it is done with. Creation order decides the index a transaction gets.
    db::ResultSet triggers = session.db.halcyon->Query(
        "SELECT * FROM SvrHQTrig WHERE [Status] = '0' ORDER BY [CreateDate], [CreateTime]");
    // The result must be emptied first, because a second Build() would otherwise be checked
    // against the transactions of the first.
    transactions = ordered_json::array();
    return si_CreateBatchPayload(session, run, triggers, transactions);
  }
  std::string Text(size_t i = 0) { return WireText(transactions.at(i)); }

  std::string excluded = "CASH01";
  InfinityRun run;
  ordered_json transactions;
};

TEST_F(BatchPayloadTest, CashSalePaidWithChange) {
  // The tender amount is the cash less the change, 120 - 5 = 115, with the 5 sent separately.
  // UField3 holds only spaces and so gives "No Content", and " 6001234 -01" yields the card
  // 6001234: the part from the dash on is cut and the spaces are trimmed.
  AddHeader("INV001", "POSCSH",
            {{"TotalIncl", "115"}, {"TotalVAT", "15"}, {"Cash", "120"}, {"TenderChange", "5"},
             {"UField3", "   "}, {"UField4", " 6001234 -01"}});
  AddLine("INV001", "POSCSH", 1, "K1",
          {{"LineTotalIncl", "115"}, {"LineVAT", "15"}, {"VATRate", "15"}});
  AddTrigger("INV001", "POSCSH", "08:00:00");
  ASSERT_TRUE(Build());
  EXPECT_EQ(Text(),
            R"({"accountName":"J Smith","accountNumber":"D001","amount":115.0,)"
            R"("amountDiscount":0.0,"cardholderNumber":"6001234",)"
            R"("completeSlipMessage":"No Content",)" + kTill +
            R"("sourceTransactionType":"Reward","transactionDate":"2025-03-02T08:00:00Z",)"
            R"("transactionId":"INV001","vatAmount":15.0,"transactionLines":[{"amount":115.0,)"
            R"("discountAmount":0.0,"discountType":"R","originalTransactionId":"","quantity":1,)"
            R"("vatAmount":15.0,"vatPercentage":15,"vatType":"1",)" + kKettle +
            R"(],"transactionTenders":[{"amount":115.0,"change":5.0,"rounding":0.0,)"
            R"("sourceTenderType":"CASH"}]})");
  // The card is kept in the run values too, in the same trimmed form as in the payload.
  EXPECT_EQ(run.CardNo, "6001234");
  EXPECT_TRUE(ui.Logged("Transaction Batch Payload has been created!INV001"));
}

TEST_F(BatchPayloadTest, ReturnSendsNegativeAmountsAndTheOriginalDocument) {
  // UField3 has text this time, which becomes the slip message in place of "No Content".
  AddHeader("RET001", "POSCSR",
            {{"TotalIncl", "115"}, {"TotalVAT", "15"}, {"Cash", "115"}, {"UnAllocated", "N"},
             {"UField3", "Changed mind"}});
  // BaseRef supplies originalTransactionId. The base type is written in lower case here and the
  // reference is still sent.
  AddLine("RET001", "POSCSR", 1, "K1",
          {{"LineTotalIncl", "115"}, {"LineVAT", "15"}, {"VATRate", "15"},
           {"BaseType", "poscsh"}, {"BaseRef", "INV001"}});
  // The card comes from the trigger's last argument, as the header has none.
  AddTrigger("RET001", "POSCSR", "08:00:00", "77");
  ASSERT_TRUE(Build());
  // The signs are not uniform: the document amount and the line's amount, quantity and VAT turn
  // negative, while the document VAT stays 15.0 and the cash tender stays 115.0.
  EXPECT_EQ(Text(),
            R"({"accountName":"J Smith","accountNumber":"D001","amount":-115.0,)"
            R"("amountDiscount":0.0,"cardholderNumber":"77",)"
            R"("completeSlipMessage":"Changed mind",)" + kTill +
            R"("sourceTransactionType":"Reward","transactionDate":"2025-03-02T08:00:00Z",)"
            R"("transactionId":"RET001","vatAmount":15.0,"transactionLines":[{"amount":-115.0,)"
            R"("discountAmount":0.0,"discountType":"R","originalTransactionId":"INV001",)"
            R"("quantity":-1,"vatAmount":-15.0,"vatPercentage":15,"vatType":"1",)" + kKettle +
            R"(],"transactionTenders":[{"amount":115.0,"change":0.0,"rounding":0.0,)"
            R"("sourceTenderType":"CASH"}]})");
}

TEST_F(BatchPayloadTest, DocumentDiscountIsSpreadOverTheLines) {
  // The document amount is sent before discount, 90 + 10 = 100. The rounding is the sum of both
  // columns, 0.02 - 0.05 = -0.03.
  AddHeader("INV002", "POSCSH",
            {{"TotalIncl", "90"}, {"TotalVAT", "11.74"}, {"DocDiscount", "10"}, {"Cash", "90"},
             {"RoundingUP", "0.02"}, {"RoundingDown", "-0.05"}});
  // This line's share of the discount is 10 * 60 / 100 = 6, and a line with a share is sent with
  // discount type P instead of R.
  AddLine("INV002", "POSCSH", 1, "K1",
          {{"LineTotalIncl", "60"}, {"LineVAT", "7.83"}, {"VATRate", "15"}});
  // The share here is 10 * 40 / 100 = 4, so both shares add up to the 10 of the document. A rate
  // of 0 gives VAT type "0", and T2 has no department to send, hence the N/A values, whose slash
  // is escaped on the wire.
  AddLine("INV002", "POSCSH", 2, "T2",
          {{"LineTotalIncl", "40"}, {"LineVAT", "0"}, {"VATRate", "0"}, {"Quantity", "2"}});
  AddTrigger("INV002", "POSCSH", "08:00:00");
  ASSERT_TRUE(Build());
  // With no card on the trigger or in the header, the card number is sent as "0".
  EXPECT_EQ(Text(),
            R"({"accountName":"J Smith","accountNumber":"D001","amount":100.0,)"
            R"("amountDiscount":10.0,"cardholderNumber":"0",)"
            R"("completeSlipMessage":"No Content",)" + kTill +
            R"("sourceTransactionType":"Reward","transactionDate":"2025-03-02T08:00:00Z",)"
            R"("transactionId":"INV002","vatAmount":11.74,"transactionLines":[)"
            R"({"amount":60.0,"discountAmount":6.0,"discountType":"P",)"
            R"("originalTransactionId":"","quantity":1,"vatAmount":7.83,"vatPercentage":15,)"
            R"("vatType":"1",)" + kKettle + R"(,)"
            R"({"amount":40.0,"discountAmount":4.0,"discountType":"P",)"
            R"("originalTransactionId":"","quantity":2,"vatAmount":0.0,"vatPercentage":0,)"
            R"("vatType":"0","product":{"barcode":"L2","description":"Tea \/ 100",)"
            R"("department":{"departmentName":"N\/A","departmentNumber":"N\/A"}}}],)"
            R"("transactionTenders":[{"amount":90.0,"change":0.0,"rounding":-0.03,)"
            R"("sourceTenderType":"CASH"}]})");
}

// Documents that differ in their tenders: the tender list and the account
// members of each.
struct TenderCase {
  std::string name;
  std::string tx_tp;
  demo::Row tenders;
  std::string expected_tenders;
};

TEST_F(BatchPayloadTest, TendersOfEachKindOfPayment) {
  // Cash entries carry change and rounding as decimals (0.0), the other kinds as whole zeros, and
  // the text comparison keeps that difference. A sale without tender columns and one paid by
  // cheque both go out as ACCOUNT, a return on account has an empty list, and 35.004 is rounded to
  // 35.0.
  const std::vector<TenderCase> cases = {
      {"account only", "POSASL", {},
       R"([{"amount":115.0,"change":0,"rounding":0,"sourceTenderType":"ACCOUNT"}])"},
      {"cheque only", "POSCSH", {{"Cheques", "115"}},
       R"([{"amount":115.0,"change":0,"rounding":0,"sourceTenderType":"ACCOUNT"}])"},
      {"return on account", "POSART", {}, "[]"},
      {"card, voucher, transfer, wallet, redeem", "POSCSH",
       {{"CreditCards", "50"}, {"Vouchers", "20"}, {"Transfers", "15"}, {"Wallets", "10"},
        {"TenderAmount2", "20"}},
       R"([{"amount":50.0,"change":0,"rounding":0,"sourceTenderType":"CARD"},)"
       R"({"amount":20.0,"change":0,"rounding":0,"sourceTenderType":"VOUCHER"},)"
       R"({"amount":15.0,"change":0,"rounding":0,"sourceTenderType":"TRANSFER"},)"
       R"({"amount":10.0,"change":0,"rounding":0,"sourceTenderType":"WALLET"},)"
       R"({"amount":20.0,"change":0,"rounding":0,"sourceTenderType":"REDEEM"}])"},
      {"cash and card", "POSCSH", {{"Cash", "80"}, {"CreditCards", "35.004"}},
       R"([{"amount":80.0,"change":0.0,"rounding":0.0,"sourceTenderType":"CASH"},)"
       R"({"amount":35.0,"change":0,"rounding":0,"sourceTenderType":"CARD"}])"}};
  int n = 0;
  for (const TenderCase& c : cases) {
    // A new number for each case, since the headers and lines of earlier cases stay in the
    // database.
    const std::string doc_no = "DOC" + IntToStr(++n);
    demo::Row header = {{"TotalIncl", "115"}, {"TotalVAT", "15"}};
    header.insert(header.end(), c.tenders.begin(), c.tenders.end());
    AddHeader(doc_no, c.tx_tp, header);
    AddLine(doc_no, c.tx_tp, 1, "K1", {{"LineTotalIncl", "115"}, {"VATRate", "15"}});
    // Without this the earlier case's trigger would still be waiting and would take index 0, which
    // is the one compared below.
    Exec("DELETE FROM SvrHQTrig");
    AddTrigger(doc_no, c.tx_tp, "08:00:00");
    ASSERT_TRUE(Build()) << c.name;
    EXPECT_EQ(WireText(transactions[0]["transactionTenders"]), c.expected_tenders) << c.name;
  }
}

TEST_F(BatchPayloadTest, LoadFundsVoucherSetsTheTypeAndTheCashChange) {
  // The payment of kind J for 50 turns the type into "Load Funds". The 150 of cash is sent as 50
  // with a change of 50 although TenderChange is 0, and the 50 in Vouchers gets no entry of its
  // own.
  AddHeader("INV003", "POSCSH",
            {{"TotalIncl", "100"}, {"Cash", "150"}, {"Vouchers", "50"}, {"TenderChange", "0"}});
  AddLine("INV003", "POSCSH", 1, "K1", {{"LineTotalIncl", "100"}});
  AddPayment("INV003", "POSCSH", "J", "50");
  AddTrigger("INV003", "POSCSH", "08:00:00");
  ASSERT_TRUE(Build());
  EXPECT_EQ(transactions[0]["sourceTransactionType"], "Load Funds");
  EXPECT_EQ(WireText(transactions[0]["transactionTenders"]),
            R"([{"amount":50.0,"change":50.0,"rounding":0.0,"sourceTenderType":"CASH"}])");
}

TEST_F(BatchPayloadTest, RedeemedVoucherIsSentAsRedeem) {
  AddHeader("INV004", "POSCSH", {{"TotalIncl", "30"}, {"Vouchers", "30"}});
  // The promotion code is sent with the line, and the type is P although no document discount is
  // given.
  AddLine("INV004", "POSCSH", 1, "K1", {{"LineTotalIncl", "30"}, {"Promotion", "Y"},
                                        {"PromotionCode", "SPRING"}, {"Text1", "  "}});
  AddPayment("INV004", "POSCSH", "I", "30");
  AddTrigger("INV004", "POSCSH", "08:00:00");
  ASSERT_TRUE(Build());
  EXPECT_EQ(WireText(transactions[0]["transactionTenders"]),
            R"([{"amount":30.0,"change":0,"rounding":0,"sourceTenderType":"REDEEM"}])");
  EXPECT_EQ(transactions[0]["transactionLines"][0]["promotionCode"], "SPRING");
  EXPECT_EQ(transactions[0]["transactionLines"][0]["discountType"], "P");
}

TEST_F(BatchPayloadTest, ExcludedAccountAndAccentedNames) {
  // Everything but the two account members is fixed, so both builds below are shown to differ in
  // those alone.
  const auto body = [](const std::string& account_members) {
    return "{" + account_members +
           R"(,"amount":115.0,"amountDiscount":0.0,"cardholderNumber":"0",)"
           R"("completeSlipMessage":"No Content",)" + kTill +
           R"("sourceTransactionType":"Reward","transactionDate":"2025-03-02T08:00:00Z",)"
           R"("transactionId":"INV005","vatAmount":0.0,"transactionLines":[{"amount":115.0,)"
           R"("discountAmount":0.0,"discountType":"R","originalTransactionId":"","quantity":1,)"
           R"("vatAmount":0.0,"vatPercentage":15,"vatType":"1",)" + kKettle +
           R"(],"transactionTenders":[{"amount":115.0,"change":0,"rounding":0,)"
           R"("sourceTenderType":"ACCOUNT"}]})";
  };
  // The spaces must not keep the account from matching D001. A match blanks both the name and the
  // number but still sends the transaction.
  excluded = " D001 ";
  AddHeader("INV005", "POSASL", {{"TotalIncl", "115"}, {"Name", "Jos\xc3\xa9 M\xc3\xbcller"}});
  AddLine("INV005", "POSASL", 1, "K1", {{"LineTotalIncl", "115"}, {"VATRate", "15"}});
  AddTrigger("INV005", "POSASL", "08:00:00");
  ASSERT_TRUE(Build());
  EXPECT_EQ(Text(), body(R"("accountName":"","accountNumber":"")"));

  excluded = "CASH01";
  ASSERT_TRUE(Build());
  EXPECT_EQ(Text(), body(R"("accountName":"Jos\u00E9 M\u00FCller","accountNumber":"D001")"));
}

TEST_F(BatchPayloadTest, DocumentThatCannotBeReadStopsTheBuild) {
  // The earliest trigger is a complete sale, so one transaction is already in the list when the
  // next document fails.
  AddCashSale("INV006", "08:00:00");
  AddHeader("INV007", "POSCSH", {{"TotalIncl", "10"}});
  AddTrigger("INV007", "POSCSH", "08:01:00");  // no lines
  AddTrigger("INV008", "POSCSH", "08:02:00");  // no header
  EXPECT_FALSE(Build());
  // The finished transaction stays in the list even though the build failed, so a caller must go
  // by the return value. DocNo stays at INV007, which shows that INV008 was never reached.
  EXPECT_EQ(transactions.size(), 1u);
  EXPECT_EQ(run.DocNo, "INV007");

  Exec("DELETE FROM SvrHQTrig WHERE [DocNo] <> 'INV006'");
  // The total before discount becomes -10 + 10 = 0, which leaves no base to take shares of.
  Exec("UPDATE DOCHeader SET [TotalIncl] = '-10', [DocDiscount] = '10' WHERE [DocNo] = 'INV006'");
  EXPECT_FALSE(Build());  // the discount cannot be spread
  // Neither missing documents nor an unspreadable discount counts as a database error, so the
  // operator sees no error box; only the false result tells.
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(BatchPayloadTest, LinesQueryErrorIsReported) {
  AddCashSale("INV009", "08:00:00");
  // The lines are read together with their stock records, so losing STKMaster breaks that query,
  // and the error still names DOCDetails.
  Exec("DROP TABLE STKMaster");
  EXPECT_FALSE(Build());
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0].ErrorNo, "002-060");
  EXPECT_EQ(ui.errors[0].Routine, "si_ReadDocDetails");
  EXPECT_EQ(ui.errors[0].PrgName, "SysInfinity");
  // rfind from position 0 tests the start only; what follows is the engine's own wording and is
  // left open.
  EXPECT_EQ(ui.errors[0].Message.rfind("\nSQL Error on Table: DOCDetails :-\r", 0), 0u)
      << ui.errors[0].Message;
}

}  // namespace
}  // namespace halhq
