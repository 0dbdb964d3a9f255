// How a sales document fails: each check with its own message, nothing of
// the document written, the next trigger still run; a document posted once
// however often it is triggered; a batch that fails on the database rolled
// back whole, its trigger saying why.
#include <gtest/gtest.h>

#include <string>

#include "support/table_changes.h"
#include "pos_fixture.h"

namespace halhq::testing {
namespace {

// Everything a posted document leaves, summed over the ledger tables.
long long PostedRows(PosFixture& f) {
  return f.Count("DEBTxan") + f.Count("DEBBalance") + f.Count("GLGAccTxans") +
         f.Count("SvrTrig") + f.Count("STKTxan") + f.Count("STKDailyStats") +
         f.Count("POSTillMaster", "[LastDocNo] <> ''");
}

struct FailureCase {
  const char* name;
  TestDoc doc;
  const char* setup;  // company statements run before the document is posted
  std::string message;  // "no such table: X" stands for the engine's words
  const char* missing_table = "";  // a table moved aside while the document is posted
};

class SalesFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SalesFailureTest, FailsWithItsMessageAndWritesNothing) {
  PosFixture f;
  const FailureCase& c = GetParam();
  if (*c.setup) f.Exec(c.setup);
  if (!c.doc.lines.empty() || c.doc.doc_no != "MISSING") {
    f.AddDocumentRows(c.doc);
  }
  f.AddTrigger(c.doc.tx_tp, c.doc.doc_no);
  f.AddDocument(CashSale("NEXT", {{"BREAD700", 1, 17.99}}));  // the next trigger still runs
  TableChanges changes(f.company());
  if (*c.missing_table) changes.MoveAside(c.missing_table);
  const std::string message = InEngineWords(f.company(), c.message);

  f.RunQueue();
  changes.Undo();

  EXPECT_EQ(f.TriggerStatus(c.doc.doc_no), "2");
  EXPECT_EQ(f.TriggerMessage(c.doc.doc_no), message);
  EXPECT_EQ(f.TriggerStatus("NEXT"), "9") << f.TriggerMessage("NEXT");
  EXPECT_EQ(f.Count("DEBTxan", "[DocNo] = " + QuotedStr(c.doc.doc_no)), 0);
  EXPECT_EQ(f.Count("GLGAccTxans", "[DocNo] = " + QuotedStr(c.doc.doc_no)), 0);
  EXPECT_EQ(f.Count("DEBBalance", "[Account] = " + QuotedStr(c.doc.account)), 0);
  EXPECT_EQ(f.Count("POSTillMaster", "[LastDocNo] = " + QuotedStr(c.doc.doc_no)), 0);
}

TestDoc WithHeader(TestDoc d, demo::Row header) {
  d.header = std::move(header);
  return d;
}

TestDoc WithLineExtra(TestDoc d, demo::Row extra) {
  d.line_extra = std::move(extra);
  return d;
}

// Two lines of 115.00: line VAT 30.00 (15.00 each), total 230.00.
TestDoc Pair(const std::string& doc_no) {
  return CashSale(doc_no, {{"BREAD700", 1, 115}, {"MILK2L", 1, 115}});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, SalesFailureTest,
    ::testing::Values(
        FailureCase{"NoHeader", CashSale("MISSING", {}), "",
                    "[HQ-POSCSH-003] NO DocHeader Record Found"},
        FailureCase{"UnknownDebtor", AccountDoc("POSASL", "AS1", "D9999", {{"BREAD700", 1, 10}}),
                    "", "[HQ-POSCSH-017] Debtor Master NOT FOUND: D9999"},
        FailureCase{"UnknownDebtorBeforeMissingLines", AccountDoc("POSASL", "AS2", "D9999", {}), "",
                    "[HQ-POSCSH-017] Debtor Master NOT FOUND: D9999"},
        FailureCase{"NoLines", CashSale("INV1", {}), "", "NO Document Detail Lines Found"},
        FailureCase{"VatOffByMoreThanOne", WithHeader(Pair("INV2"), {{"TotalVAT", "28.99"}}), "",
                    "[HQ-POSCSH-007] Header/Detail VAT Totals Mismatch: [Det] 30 /[Hdr] 28.99"},
        FailureCase{"VatReportedBeforeTotal",
                    WithHeader(Pair("INV3"), {{"TotalVAT", "20"}, {"TotalIncl", "200"}}), "",
                    "[HQ-POSCSH-007] Header/Detail VAT Totals Mismatch: [Det] 30 /[Hdr] 20"},
        FailureCase{"TotalOffByMoreThanOne", WithHeader(Pair("INV4"), {{"TotalIncl", "228.5"}}),
                    "", "[HQ-POSCSH-008] Header/Detail Total Incl. Mismatch: [Det] 230 / [Hdr] 228.5"},
        FailureCase{"DiscountAddedBackToHeader",
                    WithHeader(Pair("INV5"), {{"TotalIncl", "200"}, {"TotalVAT", "28.7"},
                                              {"DocDiscount", "10"}, {"DocDiscVAT", "1.3"}}),
                    "", "[HQ-POSCSH-008] Header/Detail Total Incl. Mismatch: [Det] 230 / [Hdr] 210"},
        FailureCase{"FirstUnknownItemByLine",
                    CashSale("INV6", {{"", 1, 5}, {"NOSUCH1", 1, 5}, {"NOSUCH2", 1, 5}}), "",
                    "[HQ-POSCSH-023] StockCode NOT FOUND at HQ : [01/001]-NOSUCH1"},
        FailureCase{"NoAccountingPeriod", WithHeader(Pair("INV7"), {{"AP", "0"}}), "",
                    "[HQ-POSCSH-010] Error Writing DEBTxan : 5 - Accounting Period is Blank"},
        FailureCase{"GlLinksMissing", AccountDoc("POSASL", "AS3", "D1001", {{"BREAD700", 1, 10}}),
                    "DELETE FROM GLGTxTpLinks WHERE [TxTp] = 'POSASL'",
                    "[HQ-POSCSH-021] ERROR Posting GL Txans : 80 - Linked Transaction Types NOT "
                    "FOUND for : [01] - POSASL"},
        FailureCase{"BatchFailsOnTheDatabase",
                    WithHeader(Pair("INV8"), {{"DeliveryMethod", "DCDISPATCH"},
                                              {"DispatchBranch", "002"}}),
                    "", "[poscsh_Post_Document] SQL Error Posting Document : no such table: SvrTrig",
                    "SvrTrig"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

// A cash sale of one loaf sold as 3 singles of a pack of 20.
TestDoc SplitSale(const std::string& doc_no) {
  return WithLineExtra(CashSale(doc_no, {{"BREAD700", 1, 17.99}}),
                       {{"SplitCode", "1"}, {"SplitQty", "3"}, {"SplitUnits", "1"},
                        {"BaseLine", "20"}});
}

TestDoc VoucherSale(const std::string& doc_no) {
  TestDoc sale = CashSale(doc_no, {{"BREAD700", 1, 17.99}});
  sale.payments = {{"VC", "V100"}};
  return sale;
}

struct ReadFailureCase {
  const char* name;
  TestDoc doc;
  const char* table;    // moved aside while the document is posted
  std::string message;  // "no such table: X" stands for the engine's words
};

class SalesReadFailureTest : public ::testing::TestWithParam<ReadFailureCase> {};

// Every read of the sales handler that fails ends the document with the
// database's message: never "NOT FOUND", never a success that left rows
// out, and nothing of the document written, its refreshed costs included.
TEST_P(SalesReadFailureTest, FailsWithTheDatabasesMessageAndWritesNothing) {
  PosFixture f;
  const ReadFailureCase& c = GetParam();
  f.AddDocument(c.doc);
  const long long rows = PostedRows(f);
  const std::string costs = f.Scalar("SELECT SUM([CostExcl]) FROM DOCDetails");
  TableChanges changes(f.company());
  changes.MoveAside(c.table);
  const std::string message = InEngineWords(f.company(), c.message);

  f.RunQueue();
  changes.Undo();

  EXPECT_EQ(f.TriggerStatus(c.doc.doc_no), "2");
  EXPECT_EQ(f.TriggerMessage(c.doc.doc_no), message);
  EXPECT_EQ(PostedRows(f), rows);
  EXPECT_EQ(f.Count("STKTxanSplit"), 0);
  // A refresh that could not read its items committed nothing either.
  if (std::string(c.table) == "STKMaster") {
    EXPECT_EQ(f.Scalar("SELECT SUM([CostExcl]) FROM DOCDetails"), costs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SalesReadFailureTest,
    ::testing::Values(
        ReadFailureCase{"DocumentLines", CashSale("INV5", {{"BREAD700", 1, 17.99}}), "DOCDetails",
                        "[HQ-POSCSH-005] SQL Error Reading DOCDetails : no such table: "
                        "DOCDetails"},
        ReadFailureCase{"CostRefresh", CashSale("INV1", {{"BREAD700", 1, 17.99}}), "STKMaster",
                        "[poscsh_Read_STKMaster] SQL Error on Table: STKMaster :-no such table: "
                        "STKMaster"},
        // A manual line keeps its own cost, so the item check is the first to read.
        ReadFailureCase{"ItemCheck", CashSale("INV2", {{"BREAD700", 1, 17.99, "M"}}), "STKMaster",
                        "[GetStockMaster] SQL Error on Table: STKMASTER :-no such table: "
                        "STKMaster"},
        ReadFailureCase{"GlLinks", AccountDoc("POSASL", "AS1", "D1001", {{"BREAD700", 1, 10}}),
                        "GLGTxTpLinks",
                        "[HQ-POSCSH-021] ERROR Posting GL Txans : 90 - SQL Error Reading "
                        "GLGTxTpLinks : no such table: GLGTxTpLinks"},
        ReadFailureCase{"KitComponents", CashSale("INV3", {{"BREAD700", 1, 17.99, "K"}}),
                        "STKKitMaster",
                        "[poscsh_KITProcess] SQL Error on Table: STKKitMaster :-no such table: "
                        "STKKitMaster"},
        ReadFailureCase{"OpenSplitRecord", SplitSale("INV4"), "STKTxanSplit",
                        "[poscsh_Find_TxanSplitRec] SQL Error on Table: STKTxanSplit :-no such "
                        "table: STKTxanSplit"}),
    [](const ::testing::TestParamInfo<ReadFailureCase>& param) {
      return std::string(param.param.name);
    });

struct FollowUpCase {
  const char* name;
  TestDoc doc;
  const char* table;    // made read-only while the document is posted
  const char* refused;  // a write the database refuses the same way
};

class SalesFollowUpTest : public ::testing::TestWithParam<FollowUpCase> {};

// The voucher redemption and the split settlement commit with the sale: when
// the database refuses them the whole sale rolls back and says why, so a sale
// is never done with its voucher unpaid or its singles uncounted.
TEST_P(SalesFollowUpTest, RefusedFollowUpRollsTheSaleBack) {
  PosFixture f;
  const FollowUpCase& c = GetParam();
  f.Exec("INSERT INTO POSVouchers ([CO], [VoucherNo], [Status]) VALUES ('01', 'V100', 'I')");
  f.AddDocument(c.doc);
  const long long rows = PostedRows(f);
  TableChanges changes(f.company());
  changes.ReadOnlyView(c.table);
  const std::string refused = EngineError(f.company(), c.refused);

  f.RunQueue();
  changes.Undo();

  EXPECT_EQ(f.TriggerStatus(c.doc.doc_no), "2");
  EXPECT_EQ(f.TriggerMessage(c.doc.doc_no),
            "[poscsh_Post_Document] SQL Error Posting Document : " + refused);
  EXPECT_EQ(PostedRows(f), rows);
  EXPECT_EQ(f.Count("POSVouchers", "[Status] = 'P'"), 0);
  EXPECT_EQ(f.Count("STKTxanSplit"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FollowUps, SalesFollowUpTest,
    ::testing::Values(
        FollowUpCase{"VoucherRedemption", VoucherSale("INV1"), "POSVouchers",
                     "UPDATE POSVouchers SET [Status] = 'P' WHERE 1 = 0"},
        FollowUpCase{"SplitSettlement", SplitSale("INV2"), "STKTxanSplit",
                     "INSERT INTO STKTxanSplit ([CO]) SELECT [CO] FROM STKTxanSplit WHERE 1 = 0"}),
    [](const ::testing::TestParamInfo<FollowUpCase>& param) {
      return std::string(param.param.name);
    });

// The offline tills to tell of a redeemed voucher cannot be read: the sale
// fails rather than leaving the tills without the voucher.
TEST(SalesFollowUpTest, UnreadableOfflineTillsFailTheVoucherSale) {
  PosFixture f;
  f.SetParam("BRANCH", 134, "Y");
  f.Exec("INSERT INTO POSVouchers ([CO], [VoucherNo], [Status]) VALUES ('01', 'V100', 'I')");
  f.AddDocument(VoucherSale("INV1"));
  const long long rows = PostedRows(f);
  TableChanges changes(f.company());
  changes.MoveAside("POSTillMaster");
  const std::string message = InEngineWords(
      f.company(), "[poscsh_Redeem_Vouchers] SQL Error on Table: POSTillMaster :-no such table: "
                   "POSTillMaster");

  f.RunQueue();
  changes.Undo();

  EXPECT_EQ(f.TriggerStatus("INV1"), "2");
  EXPECT_EQ(f.TriggerMessage("INV1"), message);
  EXPECT_EQ(PostedRows(f), rows);
  EXPECT_EQ(f.Count("POSVouchers", "[Status] = 'P'"), 0);
}

// Posted, the sale leaves its voucher paid and its singles counted.
TEST(SalesFollowUpTest, VoucherAndSinglesCommitWithTheSale) {
  PosFixture f;
  f.Exec("INSERT INTO POSVouchers ([CO], [VoucherNo], [Status]) VALUES ('01', 'V100', 'I')");
  TestDoc sale = SplitSale("INV1");
  sale.payments = {{"VC", "V100"}};
  f.AddDocument(sale);

  f.RunQueue();

  ASSERT_EQ(f.TriggerStatus("INV1"), "9") << f.TriggerMessage("INV1");
  EXPECT_EQ(f.Count("POSVouchers", "[Status] = 'P' AND [PaidDocNo] = 'INV1'"), 1);
  EXPECT_EQ(f.Count("STKTxanSplit", "[Status] = 'O' AND [QtySold] = 3 AND [LastDocNo] = 'INV1'"),
            1);
}

TEST(SalesTotalsTest, DifferencesOfOneOrLessPass) {
  PosFixture f;
  // Lines: VAT 30.00, total 230.00.
  f.AddDocument(WithHeader(Pair("INV1"), {{"TotalVAT", "29"}}));
  f.AddDocument(WithHeader(Pair("INV2"), {{"TotalIncl", "231"}}));
  // Discount 10.00 and its VAT 1.30 added back: 220 + 10 and 28.70 + 1.30.
  f.AddDocument(WithHeader(Pair("INV3"), {{"TotalIncl", "220"}, {"TotalVAT", "28.7"},
                                          {"DocDiscount", "10"}, {"DocDiscVAT", "1.3"}}));

  f.RunQueue();

  for (const char* doc_no : {"INV1", "INV2", "INV3"}) {
    EXPECT_EQ(f.TriggerStatus(doc_no), "9") << doc_no << ": " << f.TriggerMessage(doc_no);
  }
}

TEST(SalesTotalsTest, ZeroTotalWithLinesStillWritesItsDebtorRows) {
  PosFixture f;
  f.AddDocument(WithHeader(
      WithLineExtra(CashSale("INV1", {{"BREAD700", 1, 0}}), {{"LineVAT", "0"}}),
      {{"TotalIncl", "0"}, {"TotalVAT", "0"}}));

  f.RunQueue();

  ASSERT_EQ(f.TriggerStatus("INV1"), "9") << f.TriggerMessage("INV1");
  EXPECT_EQ(f.Count("DEBTxan", "[Amount] = 0"), 2);
}

TEST(SalesCostsTest, RefreshedCostsStayWhenTheTotalsCheckFails) {
  PosFixture f;
  // The till recorded a unit cost of 10; head office's average cost of
  // BREAD700 is 12.40 (11.5 x 1.15 incl.: 14.26).
  f.AddDocument(WithHeader(Pair("INV1"), {{"TotalVAT", "25"}}));

  f.RunQueue();

  EXPECT_EQ(f.TriggerStatus("INV1"), "2");
  EXPECT_EQ(f.TriggerMessage("INV1"),
            "[HQ-POSCSH-007] Header/Detail VAT Totals Mismatch: [Det] 30 /[Hdr] 25");
  db::ResultSet line = f.Rows(
      "SELECT [CostExcl], [TotalCostExcl], [Profit] FROM DOCDetails WHERE [DocNo] = 'INV1' AND "
      "[StockCode] = 'BREAD700'");
  EXPECT_DOUBLE_EQ(line.AsDouble(0, "CostExcl"), 12.4);
  EXPECT_DOUBLE_EQ(line.AsDouble(0, "TotalCostExcl"), 12.4);
  EXPECT_NEAR(line.AsDouble(0, "Profit"), 100 - 12.4, 1e-9);
  // BREAD700 12.40 + MILK2L 21.10.
  EXPECT_NEAR(f.Number("SELECT [TotalCostExcl] FROM DOCHeader WHERE [DocNo] = 'INV1'"), 33.5, 1e-9);
  EXPECT_EQ(f.Count("DEBTxan"), 0);
}

TEST(SalesOnceTest, DocumentTriggeredTwicePostsOnce) {
  PosFixture f;
  f.AddDocument(AccountDoc("POSASL", "AS1", "D1001", {{"EGGS18", 2, 57.5}}));
  f.RunQueue();
  ASSERT_EQ(f.TriggerStatus("AS1"), "9") << f.TriggerMessage("AS1");
  long long rows = PostedRows(f);
  double balance = f.Number("SELECT [DCURR] FROM DEBBalance");
  std::string counter = f.Scalar("SELECT [Number] FROM SYSNUMBERS WHERE [TxTp] = 'GLGTRC'");

  // Head office's cost changes; the posted document is not even refreshed.
  f.Exec("UPDATE STKMaster SET [AvgCostExcl] = 99 WHERE [StockCode] = 'EGGS18'");
  double cost = f.Number("SELECT [TotalCostExcl] FROM DOCHeader WHERE [DocNo] = 'AS1'");

  f.AddTrigger("POSASL", "AS1");
  f.RunQueue();

  EXPECT_EQ(f.TriggerStatus("AS1"), "9");
  EXPECT_EQ(f.TriggerMessage("AS1"), "Branch [001] : 1/1 - [POSASL] -  AS1...DONE");
  EXPECT_EQ(f.Count("SvrHQTrig", "[Status] = '9'"), 2);
  EXPECT_EQ(PostedRows(f), rows);
  EXPECT_DOUBLE_EQ(f.Number("SELECT [DCURR] FROM DEBBalance"), balance);
  // Not even a trace number is drawn the second time.
  EXPECT_EQ(f.Scalar("SELECT [Number] FROM SYSNUMBERS WHERE [TxTp] = 'GLGTRC'"), counter);
  EXPECT_DOUBLE_EQ(f.Number("SELECT [TotalCostExcl] FROM DOCHeader WHERE [DocNo] = 'AS1'"), cost);
}

TEST(SalesRollbackTest, BatchFailingOnTheDatabaseLeavesNoRowOfTheDocument) {
  PosFixture f;
  f.Exec("INSERT INTO DEBPreAuth ([CO], [Branch], [Account], [TranDate], [Status]) VALUES "
         "('01', '001', 'D1001', '2025/03/02', 'O')");
  // The dispatch trigger is the last posting of the batch: every other row
  // of the document has been written when the database refuses it.
  TestDoc sale = AccountDoc("POSASL", "AS1", "D1001", {{"EGGS18", 2, 57.5}});
  sale.header = {{"DeliveryMethod", "DCDISPATCH"}, {"DispatchBranch", "002"}};
  f.AddDocument(sale);
  TableChanges changes(f.company());
  changes.MoveAside("SvrTrig");
  const std::string missing = NoSuchTable(f.company(), "SvrTrig");

  f.RunQueue();

  EXPECT_EQ(f.TriggerStatus("AS1"), "2");
  EXPECT_EQ(f.TriggerMessage("AS1"),
            "[poscsh_Post_Document] SQL Error Posting Document : " + missing);
  EXPECT_EQ(f.Count("DEBTxan"), 0);
  EXPECT_EQ(f.Count("DEBBalance"), 0);
  EXPECT_EQ(f.Count("GLGAccTxans"), 0);
  EXPECT_EQ(f.Count("STKTxan"), 0);
  EXPECT_EQ(f.Count("STKDailyStats"), 0);
  EXPECT_EQ(f.Count("DEBPreAuth", "[Status] = 'O'"), 1);
  EXPECT_DOUBLE_EQ(f.Number("SELECT SUM([Onhand]) FROM STKBalance WHERE [StockCode] = 'EGGS18'"),
                   360);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0], "SQL Error\r" + missing);
}

}  // namespace
}  // namespace halhq::testing
