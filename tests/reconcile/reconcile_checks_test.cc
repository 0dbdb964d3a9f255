// The checks of a store's day on both engines: the demo's day posted by the
// server reconciles clean; each fault made by hand afterwards is reported by
// its check, naming the document, trigger, trace or account.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/json_text.h"
#include "reconcile/reconciliation.h"
#include "reconcile_fixture.h"
#include "support/non_utf8_text.h"

namespace halhq::testing {
namespace {

using reconcile::CheckResult;

// Establishes the baseline the fault tests rely on: with nothing tampered with, no check reports a
// row, so whatever they find comes from their own fault.
TEST(ReconcileChecksTest, PostedDemoDayIsClean) {
  ReconcileFixture f;
  // Every trigger must have reached status '9' first, or the checks would run on a half posted
  // day. The query for the message runs only when the assertion fails.
  ASSERT_EQ(f.Count("SvrHQTrig", "[Status] <> '9'"), 0)
      << f.Rows("SELECT [TxTp], [Status], [ReturnMsg] FROM SvrHQTrig WHERE [Status] <> '9'")
             .AsString(0, "ReturnMsg");
  std::vector<CheckResult> checks = f.Reconcile();
  ASSERT_EQ(checks.size(), reconcile::kChecks.size());
  // Results come one per check in the order of kChecks, also when a check found nothing. Other
  // tests rely on this when they pick a check by its index. The streamed rows[0] is evaluated only
  // on failure, when a row exists.
  for (size_t i = 0; i < checks.size(); ++i) {
    EXPECT_EQ(checks[i].check, reconcile::kChecks[i]);
    EXPECT_TRUE(checks[i].rows.empty())
        << checks[i].check << ": " << reconcile::DescribeDifference(checks[i].rows[0]);
  }
  // The day really holds what the checks look at.
  EXPECT_EQ(f.Count("DEBTxan", "[DocNo] LIKE '001-0000%'"), 8);
  EXPECT_EQ(f.Count("GLGAccTxans"), 6);
  EXPECT_EQ(f.Count("STKTxan"), 15);
  EXPECT_GE(f.Count("DEBBalance"), 2);
}

TEST(ReconcileChecksTest, AnotherDayOrBranchHasNothingToReport) {
  ReconcileFixture f;
  // Emptying the table leaves the demo day full of missing debtor rows, so an empty list for the
  // day before shows that the date limits what is checked.
  f.Exec("DELETE FROM DEBTxan");
  EXPECT_TRUE(f.Differences("2025/03/01").empty());
  EXPECT_TRUE(reconcile::ReconcileDay(f.company(), "01", "002", kDemoDay)[0].rows.empty());
}

// A sale whose number is not UTF-8 posts as its twin with a plain number
// does: the same rows. When its trigger is
// then left failed with a message that is not UTF-8 either, the report of
// the day is JSON with U+FFFD where the bad bytes were.
TEST(ReconcileChecksTest, DocumentThatIsNotUtf8PostsAndIsReportedAsJson) {
  ReconcileFixture f;
  f.AddDocument(CashSale("GRBAD", {{"BREAD700", 1, 17.99}}));
  f.AddDocument(CashSale("GROK", {{"BREAD700", 1, 17.99}}));
  // The number is changed in all four tables before the queue runs, so that header, lines,
  // payments and trigger still belong together when the sale is posted.
  for (const char* table : {"DOCHeader", "DOCDetails", "DOCPayments", "SvrHQTrig"}) {
    f.Exec(std::string("UPDATE ") + table + " SET [DocNo] = " + NonUtf8Sql() +
           " WHERE [DocNo] = 'GRBAD'");
  }
  f.WorkQueue();
  const std::string bad = "[DocNo] = " + NonUtf8Sql();
  EXPECT_EQ(f.Count("SvrHQTrig", bad + " AND [Status] = '9'"), 1);
  for (const char* table : {"DEBTxan", "STKTxan"}) {
    // Rules out a pass by 0 = 0 in the comparison with the twin that follows.
    EXPECT_GT(f.Count(table, bad), 0) << table;
    EXPECT_EQ(f.Count(table, bad), f.Count(table, "[DocNo] = 'GROK'")) << table;
  }
  EXPECT_EQ(f.Differences(), std::vector<std::string>{});

  // Only the trigger is touched; the rows it posted stay correct, so the report counts one
  // difference and not several.
  f.Exec("UPDATE SvrHQTrig SET [Status] = '2', [ReturnMsg] = " + NonUtf8Sql() + " WHERE " + bad);
  reconcile::StoreReconciliation store;
  // ReconcileDay returns the checks alone, so the test fills in the rest of the store's result
  // that the report needs.
  store.reachable = true;
  store.checks = f.Reconcile();
  // The parse throws on malformed text, so reaching the next line already shows that the bad bytes
  // did not break the JSON.
  const nlohmann::json report = nlohmann::json::parse(JsonText(reconcile::StoreJson(store), 2));
  EXPECT_EQ(report["differences"], 1);
  const nlohmann::json& unfinished = report["checks"][2];
  EXPECT_EQ(unfinished["check"], reconcile::kUnfinishedTriggers);
  ASSERT_EQ(unfinished["rows"].size(), 1u);
  EXPECT_EQ(unfinished["rows"][0]["doc_no"], NonUtf8AsWritten());
  EXPECT_EQ(unfinished["rows"][0]["message"], NonUtf8AsWritten());
  EXPECT_EQ(unfinished["rows"][0]["problem"], "failed");
}

// One fault and what it must lead to. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores. Both functions get the same fixture, which
// lets the expected text quote a RecID or an amount that is known only once the database holds it.
struct FaultCase {
  const char* name;
  std::function<void(ReconcileFixture&)> fault;
  // The differences expected, worked out from the store after the fault.
  std::function<std::vector<std::string>(ReconcileFixture&)> expected;
};

// The whole list of differences is compared, so a case must name every check its fault trips, in
// the order of the checks. A fault that also upsets a second check, such as a deleted debtor row,
// therefore lists two lines.
const FaultCase kFaults[] = {
    {"DocumentWithoutTrigger",
     [](ReconcileFixture& f) {
       // Unlike AddDocument, this writes the document without a trigger. Nothing gets posted, yet
       // the absent debtor and stock rows are not reported as well.
       f.AddDocumentRows(CashSale("X0001", {{"BREAD700", 1, 17.99}}));
     },
     [](ReconcileFixture&) -> std::vector<std::string> {
       return {"documents_without_trigger: POSCSH X0001 account CASH: no trigger"};
     }},
    {"TriggerWithoutDocument",
     [](ReconcileFixture& f) {
       f.AddTrigger("POSASL", "GHOST1");
       // The queue has to work the trigger off, as it is the failed posting that adds the second
       // line, under unfinished_triggers.
       f.WorkQueue();
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       const std::string id = f.Figure("SELECT [RecID] FROM SvrHQTrig WHERE [DocNo] = 'GHOST1'");
       return {"triggers_without_document: trigger " + id + " POSASL GHOST1: document missing",
               "unfinished_triggers: trigger " + id +
                   " POSASL GHOST1: failed: [HQ-POSCSH-003] NO DocHeader Record Found"};
     }},
    {"FailedTrigger",
     [](ReconcileFixture& f) {
       // The unknown item makes the posting fail. Only the failed trigger is reported, not the
       // rows that it never wrote.
       f.AddDocument(CashSale("F0001", {{"NOSUCHITEM", 1, 5.00}}));
       f.WorkQueue();
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       const std::string id = f.Figure("SELECT [RecID] FROM SvrHQTrig WHERE [DocNo] = 'F0001'");
       return {"unfinished_triggers: trigger " + id +
               " POSCSH F0001: failed: [HQ-POSCSH-023] StockCode NOT FOUND at HQ : "
               "[01/001]-NOSUCHITEM"};
     }},
    {"WaitingAndClaimedTriggers",
     [](ReconcileFixture& f) {
       // A second trigger for a document already posted. The queue is not run afterwards, so it
       // keeps status '0' and counts as waiting.
       f.AddTrigger("POSCSH", "001-00001");
       f.Exec("UPDATE SvrHQTrig SET [Status] = 'P', [ReturnMsg] = '' WHERE [TxTp] = 'POSVDS'");
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       const std::string claimed =
           f.Figure("SELECT [RecID] FROM SvrHQTrig WHERE [TxTp] = 'POSVDS'");
       const std::string waiting = f.Figure("SELECT [RecID] FROM SvrHQTrig WHERE [Status] = '0'");
       return {"unfinished_triggers: trigger " + claimed + " POSVDS 001-E1: claimed",
               "unfinished_triggers: trigger " + waiting + " POSCSH 001-00001: waiting"};
     }},
    {"DeletedDebtorRow",
     [](ReconcileFixture& f) {
       // A cash sale leaves a document row and a payment row on CASH that cancel out. Without the
       // payment the account is left with the sale's total, for which DEBBalance has no row, so
       // the balance check reports it too.
       f.Exec("DELETE FROM DEBTxan WHERE [DocNo] = '001-00002' AND [TxTp] = 'POSPMC'");
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       const std::string total = f.Total("001-00002");
       return {"debtor_rows: POSCSH 001-00002 account CASH: payment row missing (expected " +
                   total + ", found 0)",
               "debtor_balances: account CASH period 202503: balance row missing (expected " +
                   total + ", found 0)"};
     }},
    {"DuplicatedDebtorRow",
     [](ReconcileFixture& f) {
       const std::string columns =
           "[CO], [Branch], [DebtorType], [Account], [SourceBranch], [TranDate], [AP], "
           "[DocType], [DocNo], [TxTp], [Details], [Amount], [DrCr], [DCurr]";
       f.Exec("INSERT INTO DEBTxan (" + columns + ") SELECT " + columns +
              " FROM DEBTxan WHERE [DocNo] = '001-00004' AND [TxTp] = 'POSASL'");
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       const double total =
           f.Number("SELECT [TotalIncl] FROM DOCHeader WHERE [DocNo] = '001-00004'");
       // Read after the fault, so the sum already includes the copy. DEBBalance was written before
       // it and is short by one total: with a total of 100 and other rows of -40, the rows give
       // 160 and the balance still says 60.
       const double net = f.Number(
           "SELECT SUM(CASE WHEN [DrCr] = 'D' THEN [Amount] ELSE -[Amount] END) FROM DEBTxan "
           "WHERE [Account] = 'D1001'");
       return {"debtor_rows: POSASL 001-00004 account D1001: document row 2 times (expected " +
                   FloatToStr(total) + ", found " + FloatToStr(2 * total) + ")",
               "debtor_balances: account D1001 period 202503: balance differs (expected " +
                   FloatToStr(net) + ", found " + FloatToStr(net - total) + ")"};
     }},
    {"UnbalancedTrace",
     [](ReconcileFixture& f) {
       // The subquery picks a single debit row, so the trace is off by exactly one cent and that
       // must be enough to be reported.
       f.Exec(
           "UPDATE GLGAccTxans SET [Debit] = [Debit] + 0.01 WHERE [RecID] = (SELECT "
           "MIN([RecID]) FROM GLGAccTxans WHERE [DocNo] = '001-00005' AND [Debit] > 0)");
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       // Both sums are taken after the change; the report gives the debits as expected and the
       // credits as found.
       const std::string where = " FROM GLGAccTxans WHERE [DocNo] = '001-00005'";
       return {"gl_traces: trace " + f.Figure("SELECT MIN([GLTrace])" + where) +
               " POSART 001-00005: debits and credits differ (expected " +
               f.Figure("SELECT SUM([Debit])" + where) + ", found " +
               f.Figure("SELECT SUM([Credit])" + where) + ")"};
     }},
    {"BalanceRowChanged",
     [](ReconcileFixture& f) {
       f.Exec("UPDATE DEBBalance SET [D030] = [D030] + 10 WHERE [Account] = 'D1002'");
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       const double total =
           f.Number("SELECT [TotalIncl] FROM DOCHeader WHERE [DocNo] = '001-00005'");
       // The account's return is a credit, so its rows come to minus the total. The 10 added to
       // D030 counts towards the balance found: for a total of 25, -25 is expected and -15 found.
       return {"debtor_balances: account D1002 period 202503: balance differs (expected " +
               FloatToStr(-total) + ", found " + FloatToStr(10 - total) + ")"};
     }},
    {"MovementMissing",
     [](ReconcileFixture& f) {
       f.Exec("DELETE FROM STKTxan WHERE [DocNo] = '001-00003' AND [LineNo] = 1");
     },
     [](ReconcileFixture& f) -> std::vector<std::string> {
       // The movement with LineNo 1 belongs to the document line with LineNo 2, so the item's code
       // is read from that line.
       const std::string item = f.Rows(
                                     "SELECT [StockCode] FROM DOCDetails WHERE [DocNo] = "
                                     "'001-00003' AND [LineNo] = 2")
                                    .AsString(0, "StockCode");
       return {"stock_movements: POSCSR 001-00003 item " + item +
               ": movement missing (expected 2, found 0)"};
     }},
    {"KitComponentMovementMissing",
     [](ReconcileFixture& f) {
       // BREAD700 sold as a kit of 2 x MILK2L and 1 x EGGS18: the components
       // move, the kit item itself does not.
       for (const auto& [component, qty] : {std::pair{"MILK2L", "2"}, std::pair{"EGGS18", "1"}}) {
         // The kit must be defined before the sale is posted, since the posting turns the kit line
         // into movements of its components.
         f.Exec(demo::InsertRow("STKKitMaster", {{"CO", "01"},
                                                 {"Branch", "001"},
                                                 {"StockCode", "BREAD700"},
                                                 {"KitStockCode", component},
                                                 {"KitLinkCode", ""},
                                                 {"KitQty", qty}}));
       }
       f.AddDocument(CashSale("K0001", {{"BREAD700", 3, 17.99, "K"}}));
       f.WorkQueue();
       f.Exec("DELETE FROM STKTxan WHERE [DocNo] = 'K0001' AND [StockCode] = 'MILK2L'");
     },
     [](ReconcileFixture&) -> std::vector<std::string> {
       // 3 kits sold with 2 x MILK2L in each give 6. The 3 x EGGS18 were left in place and are not
       // reported.
       return {"stock_movements: POSCSH K0001 item MILK2L: movement missing (expected 6, found 0)"};
     }},
};

class ReconcileFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReconcileFaultTest, ReportedByItsCheck) {
  ReconcileFixture f;
  GetParam().fault(f);
  // The order in which the two arguments are evaluated does not matter, because both only read the
  // store and the fault is already in place.
  EXPECT_EQ(f.Differences(), GetParam().expected(f));
}

INSTANTIATE_TEST_SUITE_P(Faults, ReconcileFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& fault) {
                           return std::string(fault.param.name);
                         });

}  // namespace
}  // namespace halhq::testing
