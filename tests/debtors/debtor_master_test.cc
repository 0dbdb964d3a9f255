// Debtor master changes from a branch: insert, update, close, delete and
// their fan-out to the other trading branches, the source database, and the
// failures a trigger must report.
#include <gtest/gtest.h>

#include "core/sql_batch.h"
#include "core/stamps.h"
#include "debtors/debtor_master.h"
#include "debtors/debtor_master_columns.h"
#include "debtor_fixture.h"
#include "support/table_changes.h"

namespace halhq {
namespace {

using testing::DebtorFixture;
using testing::EngineError;
using testing::InEngineWords;
using testing::TableChanges;

// Most tests here put a debtor row in the source database, queue a trigger for branch 002 and run
// the queue, then check three results: the trigger's status and message, the head office's
// DEBMaster row, and the SvrTrig rows written for the other branches. Status "9" means the trigger
// is done and "2" that it failed. The deletion tests add no source row, and the statement text
// test calls the read and write steps directly instead of going through the queue.
class DebtorMasterTest : public ::testing::Test {
 protected:
  // Every copied column of the head office's row equals the source's:
  // texts as text, numbers as numbers.
  void ExpectSameAsSource(const std::string& account) {
    // The same condition goes to both databases, so the two rows compared have the same key. The
    // branch is 001 although the trigger comes from 002, because 002 shares the debtors of 001
    // (SHDEB).
    const std::string where =
        " FROM DEBMaster WHERE CO = '01' AND Branch = '001' AND Account = '" + account + "'";
    db::ResultSet hq = f_.company().Query("SELECT *" + where);
    db::ResultSet src = f_.source->Query("SELECT *" + where);
    // These two asserts guard the reads of row 0 below. A fatal failure leaves only this helper,
    // and the calling test runs on.
    ASSERT_EQ(hq.RecordCount(), 1u);
    ASSERT_EQ(src.RecordCount(), 1u);
    for (const DebtorMasterColumn& c : kDebtorMasterColumns) {
      // Numbers are compared by value, so a different text form of the same number in the two
      // databases is no mismatch.
      if (c.kind == DebtorColumnKind::kText) {
        EXPECT_EQ(hq.AsString(0, c.name), src.AsString(0, c.name)) << c.name;
      } else {
        EXPECT_DOUBLE_EQ(hq.AsDouble(0, c.name), src.AsDouble(0, c.name)) << c.name;
      }
    }
  }

  // The branches that received a SvrTrig row of `tx_tp`, in branch order.
  std::vector<std::string> FannedOutTo(const std::string& tx_tp) {
    // The order by branch lets callers compare the result directly with kOtherBranches.
    db::ResultSet rs = f_.company().Query(
        "SELECT [Branch], [Account], [Status], [Text1] FROM SvrTrig WHERE [TxTp] = '" + tx_tp +
        "' ORDER BY [Branch]");
    std::vector<std::string> branches;
    for (size_t r = 0; r < rs.RecordCount(); ++r) {
      branches.push_back(rs.AsString(r, "Branch"));
      EXPECT_EQ(rs.AsString(r, "Status"), "0");
      // A test that calls this helper must queue its trigger with this exact Text1, because the
      // text has to reach each branch row unchanged.
      EXPECT_EQ(rs.AsString(r, "Text1"), "changed at till 4");
    }
    return branches;
  }

  // The trading branches are 001 to 003. Branch 002 sent the change and gets no row back, which
  // leaves these two.
  const std::vector<std::string> kOtherBranches = {"001", "003"};
  DebtorFixture f_;
};

TEST_F(DebtorMasterTest, NewDebtorIsInsertedWithEveryColumnAndPassedOn) {
  // The apostrophe in the trade name checks that values are quoted when the statement is built,
  // and the negative latitude and the fraction check the number columns.
  f_.AddSourceDebtor("D2001", "Harbour Deli",
                     {{"TradeName", "Deli O'Connor"}, {"CreditLimit", "2500.5"},
                      {"Stokvelpswd", "4321"}, {"Monthend", "25"}, {"Notepad", "pays late"},
                      {"DTODate", "2025/02/27"}, {"CreateUser", "TILL04"}, {"Latitude", "-33.9"}});
  f_.AddTrigger("DEBMS", "D2001", "", "changed at till 4");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "9");
  ExpectSameAsSource("D2001");
  EXPECT_EQ(f_.Scalar("SELECT [TradeName] FROM DEBMaster WHERE [Account] = 'D2001'"),
            "Deli O'Connor");
  EXPECT_EQ(FannedOutTo("DEBMS"), kOtherBranches);
  // The branch rows carry their own creation stamp, not the debtor's: the source row says TILL04,
  // the SvrTrig rows say SYSTEM. The count of 2 is one row each for 001 and 003.
  EXPECT_EQ(f_.Count("SvrTrig", "[Account] = 'D2001' AND [CreateUser] = 'SYSTEM' AND "
                                "[CreateMacID] = 'TILLPC' AND [CreateDate] = " +
                                    QuotedStr(ServerDate(f_.session))),
            "2");
}

// The upsert as text: the existence test, the 105 columns set in order,
// the insert with the source's key; numbers as number text.
TEST_F(DebtorMasterTest, UpsertStatementText) {
  f_.AddSourceDebtor("D1001", "Corner Cafe",
                     {{"DebtorType", "A"}, {"CreditLimit", "2500.50"}, {"Stokvelpswd", "0042"},
                      {"Longitude", "18.4"}, {"Latitude", "-33.9"}});
  // No queue runs in this test, so the account that the source read looks up is set by hand.
  f_.session.trig.TrigAccount = "D1001";
  SourceDebtor source;
  ASSERT_TRUE(sud_ReadSourceRec(f_.session, source));
  // The batch is emptied after the read, so that Text(1) below holds the upsert alone.
  ClearSQL(f_.session.batch);

  EXPECT_TRUE(sud_Write_DebMaster(f_.session, source));

  const std::string text = f_.session.batch.Text(1);
  // rfind with position 0 can match only at the start of the text, so this checks the prefix.
  EXPECT_EQ(text.rfind("IF EXISTS (SELECT RECID FROM DEBMaster WHERE CO = '01' AND BRANCH = "
                       "'001' AND ACCOUNT = 'D1001') UPDATE DEBMaster SET [DebtorType] = 'A', "
                       "[Name] = 'Corner Cafe', [TradeName] = '', ",
                       0),
            0u)
      << text;
  // Number columns are written in their shortest form: 2500.50 becomes '2500.5' here, and 0042
  // becomes '42' below. Naming the next column also pins the column order.
  EXPECT_NE(text.find(", [CreditLimit] = '2500.5', [Limitchk] = '', "), std::string::npos);
  EXPECT_NE(text.find(", [Stokvelpswd] = '42', "), std::string::npos);
  EXPECT_NE(text.find(", [Longitude] = '18.4', [Latitude] = '-33.9' WHERE CO = '01' AND Branch = "
                      "'001' AND Account = 'D1001' ELSE INSERT INTO DEBMaster ( [CO], [Branch], "
                      "[Account], [DebtorType], [Name], "),
            std::string::npos);
  // The expected ending is exactly 17 characters long, so a change to it needs a new length too.
  EXPECT_EQ(text.substr(text.size() - 17), "'18.4','-33.9') ;");
  EXPECT_EQ(source.values.size(), kDebtorMasterColumnCount);
}

TEST_F(DebtorMasterTest, KnownDebtorTakesEverySourceColumn) {
  f_.AddSourceDebtor("D1001", "Corner Cafe & Bakery",
                     {{"DebtorType", "A"}, {"CreditLimit", "9000"}, {"Balance", "-12.75"},
                      {"Status", "A"}, {"TermfromValue", "30"}, {"Email", "cafe@example.com"}});
  f_.AddTrigger("DEBMS", "D1001", "", "changed at till 4");
  // The old name is checked first, so the later comparison proves that the trigger changed the
  // row.
  ASSERT_EQ(f_.Scalar("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'"), "Corner Cafe");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "9");
  EXPECT_EQ(f_.Count("DEBMaster", "[Account] = 'D1001'"), "1");
  ExpectSameAsSource("D1001");
  EXPECT_EQ(FannedOutTo("DEBMS"), kOtherBranches);
}

// Every type that starts with DEBMS and is not exactly DEBMSD copies the
// source row; DEBMSD deletes.
TEST_F(DebtorMasterTest, TypesOtherThanDebmsdTakeTheUpdatePath) {
  for (const char* tx_tp : {"DEBMSU", "DEBMSDX"}) {
    SCOPED_TRACE(tx_tp);
    // Each type gets a fresh fixture, because TriggerStatus reads RecID 1 by default and the
    // SvrTrig count must start from zero.
    DebtorFixture f;
    f.AddSourceDebtor("D1003", "M. O'Neill (moved)");
    f.AddTrigger(tx_tp, "D1003");
    f.RunQueue();
    EXPECT_EQ(f.TriggerStatus(), "9");
    EXPECT_EQ(f.Scalar("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1003'"),
              "M. O'Neill (moved)");
    // The branch rows keep the full type of the trigger, DEBMSDX included. They are counted
    // directly because these triggers carry no Text1, which FannedOutTo would reject.
    EXPECT_EQ(f.Count("SvrTrig", std::string("[TxTp] = '") + tx_tp + "'"), "2");
  }
}

TEST_F(DebtorMasterTest, DebtorWithTransactionsIsClosedNotDeleted) {
  // One ledger row is enough to make the deletion a close: the status becomes X and the name
  // stays. The branches are still sent DEBMSD.
  f_.Exec("INSERT INTO DEBTxan ([CO], [Branch], [Account], [AP], [TxTp], [DocNo], [Amount], "
          "[DrCr]) VALUES ('01', '001', 'D1002', 202503, 'POSASL', 'INV9', 40, 'D')");
  f_.AddTrigger("DEBMSD", "D1002", "", "changed at till 4");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "9");
  EXPECT_EQ(f_.Scalar("SELECT [Status] FROM DEBMaster WHERE [Account] = 'D1002'"), "X");
  EXPECT_EQ(f_.Scalar("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1002'"),
            "Green Valley School");
  EXPECT_EQ(FannedOutTo("DEBMSD"), kOtherBranches);
}

TEST_F(DebtorMasterTest, DebtorWithoutTransactionsIsDeleted) {
  f_.AddTrigger("DEBMSD", "D1003", "", "changed at till 4");
  const long long before = std::stoll(f_.Count("DEBMaster"));

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "9");
  EXPECT_EQ(f_.Count("DEBMaster", "[Account] = 'D1003'"), "0");
  EXPECT_EQ(std::stoll(f_.Count("DEBMaster")), before - 1);
  EXPECT_EQ(FannedOutTo("DEBMSD"), kOtherBranches);
}

TEST_F(DebtorMasterTest, DeletingAnAbsentDebtorWritesNothing) {
  f_.AddTrigger("DEBMSD", "D9999");
  const std::string before = f_.Count("DEBMaster");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "9");
  EXPECT_EQ(f_.Count("DEBMaster"), before);
  // The trigger counts as done, but no branch is told of a deletion that changed nothing.
  EXPECT_EQ(f_.Count("SvrTrig"), "0");
}

// The update path never reads the head office's own table as its source.
TEST_F(DebtorMasterTest, NoSourceDatabaseFailsTheTriggerAndChangesNothing) {
  f_.session.ctx.RemoteDB = DbSettings{};
  f_.session.ctx.RemoteDB.OnAzure = "N";
  f_.AddTrigger("DEBMS", "D1001");

  f_.RunQueue();

  const std::string reason =
      "No source database is configured for this service (vcServices RemDBDBase is blank)";
  EXPECT_EQ(f_.TriggerStatus(), "2");
  EXPECT_EQ(f_.TriggerMessage(), "[300002] SQL Error Reading DEBMaster : " + reason);
  EXPECT_TRUE(f_.ui.Logged("[SysHQ_DEBMaster - sud_ReadSourceRec] Error Reading DEBMASTER : " +
                           reason));
  EXPECT_EQ(f_.Scalar("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'"), "Corner Cafe");
  EXPECT_EQ(f_.Count("SvrTrig"), "0");
}

TEST_F(DebtorMasterTest, SourceFailuresFailTheTrigger) {
  struct Case {
    const char* name;
    // SELECT 1 changes nothing, so that case runs against a source that simply lacks the debtor.
    const char* source_sql;  // run on the source database first
    const char* message;
  };
  const Case cases[] = {
      {"row missing", "SELECT 1", "[300001] NO DebMaster Record Found"},
      {"table missing", "DROP TABLE DEBMaster",
       "[300002] SQL Error Reading DEBMaster : no such table: DEBMaster"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebtorFixture f;
    f.source->Execute(c.source_sql);
    f.AddTrigger("DEBMS", "D1001");
    f.RunQueue();
    EXPECT_EQ(f.TriggerStatus(), "2");
    // The expected wording is taken from the source connection, since that database raises the
    // error.
    EXPECT_EQ(f.TriggerMessage(), InEngineWords(*f.source, c.message));
    EXPECT_EQ(f.Count("SvrTrig"), "0");
  }
}

TEST_F(DebtorMasterTest, SourcePasswordIsNeverLogged) {
  const std::string password = f_.session.ctx.RemoteDB.Pswd;
  // An empty password would be found at position 0 of every string, and the searches below would
  // then fail whatever was logged.
  ASSERT_FALSE(password.empty());
  // The folder does not exist, so connecting fails while the settings still hold the real user and
  // password.
  DbSettings gone = testing::DatabaseSettings(f_.dir.File("no/such/folder"), "gone.db");
  gone.User = f_.session.ctx.RemoteDB.User;
  gone.Pswd = password;
  f_.session.ctx.RemoteDB = gone;
  f_.AddTrigger("DEBMS", "D1001");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "2");
  // Only the prefix is compared, as the rest is the engine's own text.
  EXPECT_EQ(f_.TriggerMessage().rfind("[300002] SQL Error Reading DEBMaster : ", 0), 0u)
      << f_.TriggerMessage();
  for (const std::string& line : f_.ui.log) {
    EXPECT_EQ(line.find(password), std::string::npos) << line;
  }
  EXPECT_EQ(f_.TriggerMessage().find(password), std::string::npos);
}

// The row change and the branch triggers are one transaction: when the
// batch fails neither is written, and the trigger says why.
TEST_F(DebtorMasterTest, FailingBatchLeavesTheTriggerFailedWithTheDatabaseMessage) {
  TableChanges changes(f_.company());
  // The view refuses the inserts for the branches, so the batch fails although the debtor's own
  // change is valid.
  changes.ReadOnlyView("SvrTrig");
  f_.AddSourceDebtor("D1001", "Corner Cafe & Bakery");
  f_.AddTrigger("DEBMS", "D1001");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "2");
  // The expected message comes from provoking the same refusal directly, which keeps the test
  // independent of the engine.
  EXPECT_EQ(f_.TriggerMessage(),
            "[sud_Process_DebMaster] " +
                EngineError(f_.company(), "INSERT INTO SvrTrig ([CO]) VALUES ('01')"));
  EXPECT_EQ(f_.Scalar("SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1001'"), "Corner Cafe");
  EXPECT_EQ(f_.Count("SvrTrigRows"), "0");
}

// A look-up that fails on deletion fails the trigger instead of finishing it
// as done with the debtor left open.
TEST_F(DebtorMasterTest, FailedTransactionCountFailsTheDeletion) {
  f_.Exec("DROP TABLE DEBTxan");
  f_.AddTrigger("DEBMSD", "D1002");

  f_.RunQueue();

  EXPECT_EQ(f_.TriggerStatus(), "2");
  EXPECT_EQ(f_.TriggerMessage(),
            InEngineWords(f_.company(), "SQL Error Reading DEBTxan : no such table: DEBTxan"));
  // The doubled backslash makes the expected log text contain a backslash and the letter r, not a
  // carriage return.
  EXPECT_TRUE(f_.ui.Logged(InEngineWords(
      f_.company(),
      "[SysHQ_DEBMaster - sud_Validate_Debtor] Error Reading DEBMASTER\\rno such table: DEBTxan")));
  // Together the two counts show that the debtor was neither closed nor deleted.
  EXPECT_EQ(f_.Count("DEBMaster", "[Account] = 'D1002' AND [Status] = 'X'"), "0");
  EXPECT_EQ(f_.Count("DEBMaster", "[Account] = 'D1002'"), "1");
}

}  // namespace
}  // namespace halhq
