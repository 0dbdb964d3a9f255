// How a sales document fails: each check with its own message, nothing of
// the document written, the next trigger still run; a document posted once
// however often it is triggered; a batch that fails on the database rolled
// back whole, its trigger saying why.
#include <gtest/gtest.h>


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
                    "[HQ-POSCSH-023] StockCode NOT FOUND at HQ : [01/001]-NOSUCH1 - "},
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
