// The triggers a sales document leaves for others: branch triggers when the
// service branch is of category C, D or E, and the dispatch trigger for the
// branch that dispatches the goods.
#include <gtest/gtest.h>

#include "pos_fixture.h"

namespace halhq::testing {
namespace {

// Each test sets up the store, queues one or more documents, runs the queue and then reads back
// the SvrTrig rows. Status "9" is asserted first, so a document that failed to post stops the test
// with its own message instead of looking like a missing trigger row.
class SalesTriggersTest : public ::testing::Test {
 protected:
  // The log-in follows the update, so anything it loads from SysBranch already has the new
  // category.
  void Category(const std::string& category) {
    f_.Exec("UPDATE SysBranch SET [BranchCategory] = " + QuotedStr(category) +
            " WHERE [Branch] = '001'");
    f_.LogIn();
  }
  // The SvrTrig rows of type `tx_tp`, by branch.
  db::ResultSet Triggers(const std::string& tx_tp) {
    // Sorting by branch lets the tests address rows by index, whatever order they were written in.
    return f_.Rows(
        "SELECT [Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], [Account], [DocNo], "
        "[CreateDate], [CreateTime], [CreateUser], [CreateMacID] FROM SvrTrig WHERE [TxTp] = " +
        QuotedStr(tx_tp) + " ORDER BY [Branch]");
  }
  PosFixture f_;
};

TEST_F(SalesTriggersTest, DebtorDocumentFansOutToTheOtherTradingBranches) {
  Category("C");
  // Each added branch fails on a different ground: 004 is not a trading branch, while 005 trades
  // but is of category H.
  f_.Exec("INSERT INTO SysBranch ([CO], [Branch], [TradingBranch], [BranchCategory]) VALUES "
          "('01', '004', 'N', 'B'), ('01', '005', 'Y', 'H')");
  f_.session.env.MacID = "HQ-SERVER";
  f_.AddDocument(AccountDoc("POSASL", "AS1", "D1003", {{"TEA100", 1, 49.99}}));

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  db::ResultSet rows = Triggers("POSASL");
  // Only 002 and 003 qualify: the selling branch 001 gets no row, nor do 004 and 005.
  ASSERT_EQ(rows.RecordCount(), 2u);
  EXPECT_EQ(rows.AsString(0, "Branch"), "002");
  EXPECT_EQ(rows.AsString(1, "Branch"), "003");
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(rows.AsString(r, "Status"), "0");
    EXPECT_EQ(rows.AsString(r, "Account"), "D1003");
    EXPECT_EQ(rows.AsString(r, "DocNo"), "AS1");
    EXPECT_EQ(rows.AsString(r, "CreateDate"), f_.Today());
    EXPECT_EQ(rows.AsString(r, "CreateTime"), "08:04:09");
    EXPECT_EQ(rows.AsString(r, "CreateUser"), "SYSTEM");
    EXPECT_EQ(rows.AsString(r, "CreateMacID"), "HQ-SERVER");
  }
}

TEST_F(SalesTriggersTest, CashAccountDocumentTriggersItsOwnBranchOnlyWhenAsked) {
  struct Case {
    std::string category, svr300;
    // D with "N" gives 0 rows and D with "Y" gives 1, so the parameter counts; B and H with "Y"
    // give 0, so the category counts as well.
    long long rows;
  } cases[] = {{"D", "N", 0}, {"D", "Y", 1}, {"E", "Y", 1}, {"B", "Y", 0}, {"H", "Y", 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category + " / SVR 300 " + c.svr300);
    Category(c.category);
    f_.SetParam("SVR", 300, c.svr300);
    // All five cases share one store, so a row left by the case before would be counted in this
    // one.
    f_.Exec("DELETE FROM SvrTrig");
    // The numbers run from INV1 to INV5, because the documents of earlier cases stay in the store.
    std::string doc_no = "INV" + IntToStr(++n);
    f_.AddDocument(CashSale(doc_no, {{"BREAD700", 1, 17.99}}));

    f_.RunQueue();

    ASSERT_EQ(f_.TriggerStatus(doc_no), "9") << f_.TriggerMessage(doc_no);
    db::ResultSet rows = Triggers("POSCSH");
    ASSERT_EQ(static_cast<long long>(rows.RecordCount()), c.rows);
    if (c.rows) {
      EXPECT_EQ(rows.AsString(0, "Branch"), "001");
    }
  }
}

TEST_F(SalesTriggersTest, DebtorDocumentAtAPlainBranchWritesNoBranchTrigger) {
  f_.AddDocument(AccountDoc("POSASL", "AS1", "D1003", {{"TEA100", 1, 49.99}}));

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  // Counts the whole table, so a trigger of any type would fail the test.
  EXPECT_EQ(f_.Count("SvrTrig"), 0);
}

TEST_F(SalesTriggersTest, DispatchedDocumentTriggersTheDispatchBranch) {
  TestDoc sale = AccountDoc("POSASL", "AS1", "D1001", {{"SUGAR2KG", 3, 42.99}});
  sale.header = {{"DeliveryMethod", "DCDISPATCH"}, {"DispatchBranch", "003"}};
  TestDoc blank = CashSale("INV2", {{"SUGAR2KG", 1, 42.99}});
  // The delivery method is the same as on AS1, so the blank branch alone decides that INV2 leaves
  // no trigger.
  blank.header = {{"DeliveryMethod", "DCDISPATCH"}, {"DispatchBranch", "  "}};
  f_.AddDocument(sale);
  f_.AddDocument(blank);

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("AS1"), "9") << f_.TriggerMessage("AS1");
  ASSERT_EQ(f_.TriggerStatus("INV2"), "9") << f_.TriggerMessage("INV2");
  db::ResultSet rows = Triggers("DSPINV");
  ASSERT_EQ(rows.RecordCount(), 1u);
  EXPECT_EQ(rows.AsString(0, "CO"), "01");
  EXPECT_EQ(rows.AsString(0, "Branch"), "003");
  // The row's own TxTp is DSPINV, so the type of the sale travels in StockCode, and LinkCode holds
  // 001 rather than the dispatching branch 003.
  EXPECT_EQ(rows.AsString(0, "StockCode"), "POSASL");
  EXPECT_EQ(rows.AsString(0, "LinkCode"), "001");
  EXPECT_EQ(rows.AsString(0, "DocNo"), "AS1");
  EXPECT_EQ(rows.AsString(0, "Account"), "D1001");
  EXPECT_EQ(rows.AsString(0, "Status"), "0");
}

}  // namespace
}  // namespace halhq::testing
