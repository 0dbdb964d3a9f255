// Cash sales and returns end to end through the trigger queue: the debtor
// rows on the cash account, the till's tender totals, the trigger's final
// status and the voucher redemptions that commit with the sale.
#include <gtest/gtest.h>

#include "pos/sales_till_totals.h"
#include "pos_fixture.h"

namespace halhq::testing {
namespace {

class SalesCashTest : public ::testing::Test {
 protected:
  // Reads one total of till 01 in branch 001, the till that the fixture's documents name. The
  // column name goes into the SQL as it is, so it must be a real POSTillMaster column.
  double Till(const std::string& column) {
    return f_.Number("SELECT [" + column +
                     "] FROM POSTillMaster WHERE [Branch] = '001' AND [TillNo] = '01'");
  }
  PosFixture f_;
};

TEST_F(SalesCashTest, CashSaleWritesSaleAndPaymentRowsThatCancel) {
  TestDoc sale = CashSale("INV1", {{"BREAD700", 2, 17.99}, {"MILK2L", 1, 29.99}});  // 65.97
  f_.AddDocument(sale);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("INV1"), "9") << f_.TriggerMessage("INV1");
  EXPECT_EQ(f_.TriggerMessage("INV1"), "Branch [001] : 1/1 - [POSCSH] -  INV1...DONE");
  // RecID order puts the sale in row 0 and its payment in row 1; the checks below rely on that.
  db::ResultSet rows = f_.Rows(
      "SELECT [Branch], [Account], [TxTp], [DrCr], [DocType], [Amount], [VATAmount], [DCURR], "
      "[Details], [DTOTime], [DTOUser], [GLTrace], [DebtorType] FROM DEBTxan ORDER BY [RecID]");
  ASSERT_EQ(rows.RecordCount(), 2u);
  EXPECT_EQ(rows.AsString(0, "TxTp"), "POSCSH");
  EXPECT_EQ(rows.AsString(0, "DrCr"), "D");
  EXPECT_EQ(rows.AsString(0, "Details"), "Cash sale");
  EXPECT_EQ(rows.AsString(0, "DTOTime"), "07:55:00");  // the till's stamp
  EXPECT_EQ(rows.AsString(1, "TxTp"), "POSPMC");
  EXPECT_EQ(rows.AsString(1, "DrCr"), "C");
  EXPECT_EQ(rows.AsString(1, "Details"), "PAYMENT FOR Cash sale");
  EXPECT_EQ(rows.AsString(1, "DTOTime"), "08:04:09");  // the time validation ended
  // Both rows carry the same positive amounts. Only DrCr tells them apart, and that is what makes
  // them cancel on the cash account.
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(rows.AsString(r, "Branch"), "001");
    EXPECT_EQ(rows.AsString(r, "Account"), "CASH");
    EXPECT_EQ(rows.AsString(r, "DocType"), "I");
    EXPECT_DOUBLE_EQ(rows.AsDouble(r, "Amount"), 65.97);
    EXPECT_DOUBLE_EQ(rows.AsDouble(r, "DCURR"), 65.97);
    // The fixture rounds VAT per line and then adds it up: 4.69 on 35.98 and 3.91 on 29.99 give
    // 8.60.
    EXPECT_DOUBLE_EQ(rows.AsDouble(r, "VATAmount"), 8.6);
    EXPECT_EQ(rows.AsString(r, "DebtorType"), "C");
    EXPECT_EQ(rows.AsInt(r, "GLTrace"), 0);  // cash documents post no GL here
    EXPECT_EQ(rows.AsString(r, "DTOUser"), "TILL01");
  }
  EXPECT_EQ(f_.Count("GLGAccTxans"), 0);
  // No aged balance row is made for the cash account, although DEBTxan has rows for it.
  EXPECT_EQ(f_.Count("DEBBalance"), 0);
  // The goods leave the shared stock branch's warehouse.
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [Onhand] FROM STKBalance WHERE [Branch] = '001' AND "
                             "[StockCode] = 'BREAD700' AND [WH] = '01'"),
                   118);
  // One stock row for each of the two document lines.
  EXPECT_EQ(f_.Count("STKTxan", "[DocNo] = 'INV1' AND [TxTp] = 'POSCSH' AND [DrCr] = 'C'"), 2);
}

TEST_F(SalesCashTest, CashReturnWritesCreditAndItsPaymentDebit) {
  TestDoc ret = CashSale("CR1", {{"EGGS18", 1, 54.99}});
  // The type has to change before AddDocument, which writes it into the header, the lines and the
  // trigger alike.
  ret.tx_tp = "POSCSR";
  f_.AddDocument(ret);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("CR1"), "9") << f_.TriggerMessage("CR1");
  db::ResultSet rows =
      f_.Rows("SELECT [TxTp], [DrCr], [DocType], [Amount] FROM DEBTxan ORDER BY [RecID]");
  ASSERT_EQ(rows.RecordCount(), 2u);
  EXPECT_EQ(rows.AsString(0, "TxTp"), "POSCSR");
  EXPECT_EQ(rows.AsString(0, "DrCr"), "C");
  EXPECT_EQ(rows.AsString(1, "TxTp"), "POSPCR");
  EXPECT_EQ(rows.AsString(1, "DrCr"), "D");
  EXPECT_EQ(rows.AsString(0, "DocType"), "C");
  // The payment row keeps the document type of the return, although its own side is a debit.
  EXPECT_EQ(rows.AsString(1, "DocType"), "C");
  EXPECT_DOUBLE_EQ(rows.AsDouble(1, "Amount"), 54.99);
}

TEST_F(SalesCashTest, TillTotalsGrowBySaleTendersAndShrinkByReturnTenders) {
  // Totals other than zero show that tenders are added to what the till already holds instead of
  // replacing it.
  f_.Exec("UPDATE POSTillMaster SET [Cash] = 100, [CreditCards] = 10, [Vouchers] = 5 WHERE "
          "[Branch] = '001' AND [TillNo] = '01'");
  TestDoc sale = CashSale("INV1", {{"COFFEE250", 1, 80}});
  // Replaces the fixture's default, which would put the whole 80 under Cash, with a split of 50
  // cash and 30 card. Expected afterwards: 100 + 50 = 150 and 10 + 30 = 40.
  sale.header = {{"Cash", "50"}, {"CreditCards", "30"}};
  TestDoc ret = CashSale("CR1", {{"COFFEE250", 1, 80}});
  ret.tx_tp = "POSCSR";
  ret.header = {{"Cash", "20"}, {"CreditCards", "0"}, {"Wallets", "2.5"}};
  f_.AddDocument(sale);
  f_.RunQueue();

  EXPECT_DOUBLE_EQ(Till("Cash"), 150);
  EXPECT_DOUBLE_EQ(Till("CreditCards"), 40);
  EXPECT_DOUBLE_EQ(Till("Vouchers"), 5);
  EXPECT_DOUBLE_EQ(Till("Wallets"), 0);
  EXPECT_EQ(f_.Rows("SELECT [LastTxTp] FROM POSTillMaster WHERE [Branch] = '001' AND "
                    "[TillNo] = '01'").AsString(0, "LastTxTp"),
            "POSCSH");

  // The return is queued only after the checks above, so those see the effect of the sale alone.
  f_.AddDocument(ret);
  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("CR1"), "9") << f_.TriggerMessage("CR1");
  // 150 - 20 = 130, while the card total stays at 40 because the return's card tender is 0.
  EXPECT_DOUBLE_EQ(Till("Cash"), 130);
  EXPECT_DOUBLE_EQ(Till("CreditCards"), 40);
  // A total may go below zero: nothing was taken in wallets before 2.5 was paid back.
  EXPECT_DOUBLE_EQ(Till("Wallets"), -2.5);
  db::ResultSet till = f_.Rows(
      "SELECT [LastTxTp], [LastDocNo], [DTODate], [DTOUser], [DTOMacID] FROM POSTillMaster "
      "WHERE [Branch] = '001' AND [TillNo] = '01'");
  EXPECT_EQ(till.AsString(0, "LastTxTp"), "POSCSR");
  EXPECT_EQ(till.AsString(0, "LastDocNo"), "CR1");
  // The stamp on the till row names the user and machine of the document, not the server's log-in.
  EXPECT_EQ(till.AsString(0, "DTOUser"), "TILL01");
  EXPECT_EQ(till.AsString(0, "DTOMacID"), "TILL01-PC");
  // Other tills of the branch are not touched.
  EXPECT_DOUBLE_EQ(f_.Number("SELECT SUM([Cash]) FROM POSTillMaster WHERE [TillNo] <> '01'"), 0);
}

TEST_F(SalesCashTest, TillTotalsStatementOfACashReturn) {
  // The document is built by hand and never queued; the session supplies only the company and the
  // date and time stamps.
  SalesDocument doc;
  std::vector<std::string> columns = {"Cash",          "Cheques",       "CreditCards",
                                      "Vouchers",      "Transfers",     "TenderAmount1",
                                      "TenderAmount2", "TenderAmount3", "TenderAmount4",
                                      "RoundingUP",    "RoundingDown",  "Wallets"};
  doc.header = db::ResultSet(columns);
  // The values match the column list by position. A few are not zero, so that a tender mapped to
  // the wrong column would show in the text.
  doc.header.AddRow({"50", "0", "30.5", "0", "0", "0", "0", "0", "1", "0.02", "0", "0"});
  doc.TxTp = "POSCSR";
  // The quote in the number must come out doubled, as 'CR''7', or it would end the SQL literal
  // early.
  doc.DocNo = "CR'7";
  doc.SourceBranch = "001";
  doc.TillNo = "01";
  doc.DTOUser = "TILL01";
  doc.DTOMacID = "TILL01-PC";

  // The text is compared exactly, including the two spaces after the equals sign from Vouchers
  // onwards. Every tender is subtracted for a return, and zero tenders are written as well.
  EXPECT_EQ(TillTotalsSQL(f_.session, doc),
            "UPDATE POSTillMaster SET [LastTxTp] = 'POSCSR',[LastDocNo] = 'CR''7',"
            "[Cash] = [Cash] - '50',[Cheques] = [Cheques] - '0',"
            "[CreditCards] = [CreditCards] - '30.5',[Vouchers] =  [Vouchers] - '0',"
            "[Transfers] =  [Transfers] - '0',[TenderAmount1] =  [TenderAmount1] - '0',"
            "[TenderAmount2] =  [TenderAmount2] - '0',[TenderAmount3] =  [TenderAmount3] - '0',"
            "[TenderAmount4] =  [TenderAmount4] - '1',[RoundingUP] =  [RoundingUP] - '0.02',"
            "[RoundingDown] =  [RoundingDown] - '0',[Wallets] =  [Wallets] - '0',"
            "[DTODate] = '" + f_.Today() + "',[DTOTime] = '08:04:09',[DTOUser] = 'TILL01',"
            "[DTOMacID] = 'TILL01-PC' WHERE CO = '01' AND Branch = '001' AND TillNo = '01'");
}

TEST_F(SalesCashTest, AccountDocumentsLeaveTillTotalsAlone) {
  TestDoc sale = AccountDoc("POSASL", "AS1", "D1001", {{"RICE2KG", 1, 39.99}});
  // The fixture gives account documents a Cash of 0. Setting 39.99 makes sure the till would move
  // if the document type were ignored.
  sale.header = {{"Cash", "39.99"}};
  f_.AddDocument(sale);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  EXPECT_DOUBLE_EQ(Till("Cash"), 0);
  EXPECT_EQ(f_.Count("POSTillMaster", "[LastDocNo] = 'AS1'"), 0);
}

TEST_F(SalesCashTest, CashSaleRedeemsEveryVoucherItWasPaidWith) {
  f_.Exec("INSERT INTO POSVouchers ([CO], [VoucherNo], [Status]) VALUES ('01', 'V100', 'I'), "
          "('01', 'V200', 'I'), ('01', 'V300', 'I')");
  TestDoc sale = CashSale("INV1", {{"OIL2L", 2, 74.99}});
  // The cash payment with its blank voucher number sits between the two vouchers, so redemption
  // has to pass over it and carry on to V200.
  sale.payments = {{"VC", "V100"}, {"CASH", ""}, {"VC", "V200"}};
  f_.AddDocument(sale);
  TestDoc account = AccountDoc("POSASL", "AS1", "D1002", {{"OIL2L", 1, 74.99}});
  // V300 is paid in on an account sale in the same queue run and must keep its status 'I'.
  account.payments = {{"VC", "V300"}};
  f_.AddDocument(account);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("INV1"), "9") << f_.TriggerMessage("INV1");
  db::ResultSet v = f_.Rows(
      "SELECT [VoucherNo], [Status], [PaidDate], [PaidTillNo], [PaidTxTp], [PaidDocNo] FROM "
      "POSVouchers ORDER BY [VoucherNo]");
  // Sorted by voucher number, rows 0 and 1 are the cash sale's V100 and V200, and row 2 is V300.
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(v.AsString(r, "Status"), "P") << v.AsString(r, "VoucherNo");
    EXPECT_EQ(v.AsString(r, "PaidDate"), "2025/03/02");
    EXPECT_EQ(v.AsString(r, "PaidTillNo"), "01");
    EXPECT_EQ(v.AsString(r, "PaidTxTp"), "POSCSH");
    EXPECT_EQ(v.AsString(r, "PaidDocNo"), "INV1");
  }
  EXPECT_EQ(v.AsString(2, "Status"), "I");  // an account sale redeems nothing
  EXPECT_EQ(f_.Count("SvrTrig", "[TxTp] = 'OTLSVR'"), 0);  // BRANCH 134 is not "Y"
}

TEST_F(SalesCashTest, RedeemedVoucherReachesTheOfflineTillsOfTheBranch) {
  // Has to come before the queue runs: without this switch a redemption writes no OTLSVR triggers,
  // as the previous test shows.
  f_.SetParam("BRANCH", 134, "Y");
  f_.Exec("INSERT INTO POSVouchers ([CO], [VoucherNo], [Status]) VALUES ('01', 'V100', 'I'), "
          "('01', 'V200', 'I')");
  f_.Exec("UPDATE POSTillMaster SET [OfflineTill] = 'Y' WHERE [Branch] = '001' AND "
          "[TillNo] = '01'");  // now tills 01 and 02 of branch 001 work offline
  TestDoc sale = CashSale("INV1", {{"OIL2L", 2, 74.99}});
  sale.payments = {{"VC", "V100"}, {"VC", "V200"}};
  f_.AddDocument(sale);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("INV1"), "9") << f_.TriggerMessage("INV1");
  db::ResultSet rows = f_.Rows(
      "SELECT [Status], [Branch], [TxTp], [SubAccount], [DocNo], [TillNo], [Text3] FROM SvrTrig "
      "WHERE [TxTp] = 'OTLSVR' ORDER BY [RecID]");
  // Two vouchers for two offline tills make 2 x 2 = 4 triggers, written voucher by voucher and,
  // within each, till by till.
  ASSERT_EQ(rows.RecordCount(), 4u);
  const char* expected[][2] = {{"V100", "01"}, {"V100", "02"}, {"V200", "01"}, {"V200", "02"}};
  for (size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(rows.AsString(r, "Branch"), "001");
    EXPECT_EQ(rows.AsString(r, "Status"), "0");
    EXPECT_EQ(rows.AsString(r, "SubAccount"), "POSVCU");
    EXPECT_EQ(rows.AsString(r, "DocNo"), expected[r][0]);
    EXPECT_EQ(rows.AsString(r, "TillNo"), expected[r][1]);
    // Text3 repeats the number of the till that the trigger is meant for.
    EXPECT_EQ(rows.AsString(r, "Text3"), expected[r][1]);
  }
}

TEST_F(SalesCashTest, VoucherOfAFailedSaleStaysUnpaid) {
  f_.Exec("INSERT INTO POSVouchers ([CO], [VoucherNo], [Status]) VALUES ('01', 'V100', 'I')");
  TestDoc sale = CashSale("INV1", {{"OIL2L", 2, 74.99}});
  sale.payments = {{"VC", "V100"}};
  // Makes the sale fail: the lines carry 19.56 VAT (149.98 - 149.98 / 1.15), but the header now
  // claims 1. Header overrides are applied last, so this value replaces the computed one.
  sale.header = {{"TotalVAT", "1"}};
  f_.AddDocument(sale);

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus("INV1"), "2");
  // The voucher is redeemed together with the sale or not at all, so a sale that ends in status 2
  // leaves no voucher marked as paid.
  EXPECT_EQ(f_.Number("SELECT COUNT(*) FROM POSVouchers WHERE [Status] = 'P'"), 0);
}

}  // namespace
}  // namespace halhq::testing
