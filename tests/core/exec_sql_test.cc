/*
 * Checks how the company, common and till executors run the session's SQL batch and what they
 * leave behind. Each test queues statements, mostly through AddSQL, runs an executor, then
 * inspects the tables, the saved error file, ErrorText and the message boxes recorded by the
 * fixture. The executors report failures differently: the company one sets ErrorText and shows a
 * box, the common one does neither, and the till one writes ErrorText with its own prefix.
 */
#include "core/exec_sql.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "support/session_fixture.h"

namespace halhq {
namespace {

using testing::ReadFile;
using testing::SessionFixture;

class ExecSqlTest : public ::testing::Test {
 protected:
  // The path is joined without a separator, so ExePath has to end in one.
  std::string HalErrorFile() { return f_.session.env.ExePath + "SQL/SQLError-Halcyon.TXT"; }
  // Without a marker the statement joins the pending batch; "NEW" drops what was pending first.
  // The tests read the result back as batch 1.
  void Add(const std::string& stmt, const std::string& marker = "") {
    AddSQL(f_.session.batch, stmt, marker);
  }
  SessionFixture f_;
};

TEST_F(ExecSqlTest, EmptyBatchSendsNothing) {
  EXPECT_TRUE(hal_ExecSQL(f_.session, 1));
  EXPECT_TRUE(f_.ui.boxes.empty());
  EXPECT_FALSE(std::filesystem::exists(HalErrorFile()));
}

// The first and third statements are valid, so a count of 0 shows both that the first was rolled
// back and that the third was not kept after the failure.
TEST_F(ExecSqlTest, FailingStatementLeavesNothingAndSavesWholeBatch) {
  Add("INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'A')", "NEW");
  Add("INSERT INTO NoSuchTable ([CO]) VALUES ('01')");
  Add("INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'C')");
  // Stale text that the company executor must overwrite; the common executor's test expects the
  // opposite.
  f_.session.ErrorText = "earlier";

  EXPECT_FALSE(hal_ExecSQL(f_.session, 1));

  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrTrig"), "0");
  EXPECT_TRUE(f_.session.batch.Empty(1));
  // The whole batch is saved, not just the statement that failed. Statements end in " ;" with a
  // newline between them and none after the last.
  EXPECT_EQ(ReadFile(HalErrorFile()),
            "INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'A') ;\n"
            "INSERT INTO NoSuchTable ([CO]) VALUES ('01') ;\n"
            "INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'C') ;");
  ASSERT_EQ(f_.ui.boxes.size(), 1u);
  // The database's own message, in the engine's wording.
  EXPECT_NE(UpperCase(f_.session.ErrorText).find("NOSUCHTABLE"), std::string::npos);
  EXPECT_EQ(f_.ui.boxes[0], "SQL Error\r" + f_.session.ErrorText);
  // A transaction left open would take in whatever is run next on this connection.
  EXPECT_FALSE(f_.company().InTransaction());
}

TEST_F(ExecSqlTest, SecondFailureReplacesErrorFile) {
  Add("INSERT INTO Missing1 ([A]) VALUES ('1')", "NEW");
  EXPECT_FALSE(hal_ExecSQL(f_.session, 1));
  Add("INSERT INTO Missing2 ([A]) VALUES ('2')", "new");
  EXPECT_FALSE(hal_ExecSQL(f_.session, 1));
  // The file holds only the latest failed batch: appending would have kept the Missing1 statement
  // in front.
  EXPECT_EQ(ReadFile(HalErrorFile()), "INSERT INTO Missing2 ([A]) VALUES ('2') ;");
}

// A symbolic link planted as the error file is not followed: the failed
// batch's text never reaches the file it names.
TEST_F(ExecSqlTest, ErrorFileThatIsASymbolicLinkIsNotFollowed) {
  const std::string target = f_.session.env.ExePath + "elsewhere.txt";
  std::ofstream(target) << "someone else's";
  // create_symlink does not create missing parent directories.
  std::filesystem::create_directories(f_.session.env.ExePath + "SQL");
  std::filesystem::create_symlink(target, HalErrorFile());
  Add("INSERT INTO Missing1 ([A]) VALUES ('1')", "NEW");
  EXPECT_FALSE(hal_ExecSQL(f_.session, 1));
  EXPECT_EQ(ReadFile(target), "someone else's");
  // The link must also survive as a link, so replacing it with a regular file would fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(HalErrorFile()));
  ASSERT_EQ(f_.ui.boxes.size(), 1u);  // the failure is still reported
}

TEST_F(ExecSqlTest, NewMarkerInAnyCaseStartsNewBatch) {
  Add("UPDATE A SET [X] = '1'", "NEW");
  Add("UPDATE B SET [X] = '1'");
  Add("UPDATE C SET [X] = '1'", "nEw");
  // The statements on A and B are gone without having been sent; only what was added since the
  // last marker remains.
  EXPECT_EQ(f_.session.batch.Text(1), "UPDATE C SET [X] = '1' ;");
  ClearSQL(f_.session.batch);
  EXPECT_TRUE(f_.session.batch.Empty(1));
}

TEST_F(ExecSqlTest, SuccessfulBatchCommitsEveryStatement) {
  Add("INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'A')", "NEW");
  Add("INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'B')");
  EXPECT_TRUE(hal_ExecSQL(f_.session, 1));
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrTrig"), "2");
  EXPECT_TRUE(f_.session.batch.Empty(1));
}

// A caller learns of this failure only from the return value and the file, which lies directly
// under ExePath and not in its SQL folder.
TEST_F(ExecSqlTest, CommonExecutorKeepsErrorTextAndReportsNothing) {
  f_.session.ErrorText = "left by an earlier failure";
  Add("INSERT INTO NoSuchTable ([A]) VALUES ('1')", "NEW");
  EXPECT_FALSE(cmn_ExecSQL(f_.session));
  EXPECT_EQ(f_.session.ErrorText, "left by an earlier failure");
  EXPECT_TRUE(f_.ui.boxes.empty());
  EXPECT_EQ(ReadFile(f_.session.env.ExePath + "CMNSQLError.TXT"),
            "INSERT INTO NoSuchTable ([A]) VALUES ('1') ;");
}

TEST_F(ExecSqlTest, TillExecutorKeepsBatchWhenNotConnected) {
  Add("INSERT INTO TempGLGSplits ([CO]) VALUES ('01')", "NEW");
  EXPECT_FALSE(til_ExecSQL(f_.session, 1));
  EXPECT_EQ(f_.session.ErrorText, "DataUTIL.til_ExecSQL - Not connected to the TILL database.");
  // With no connection the batch is kept, whereas the company executor empties it after a failed
  // statement.
  EXPECT_FALSE(f_.session.batch.Empty(1));
}

TEST_F(ExecSqlTest, TillExecutorReportsInErrorText) {
  // A company database stands in for the till, since the statement only needs a connection on
  // which NoSuchTable does not exist.
  f_.session.db.till = f_.OpenCompany();
  Add("INSERT INTO NoSuchTable ([A]) VALUES ('1')", "NEW");
  EXPECT_FALSE(til_ExecSQL(f_.session, 1));
  const std::string prefix = "DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: ";
  EXPECT_EQ(f_.session.ErrorText.rfind(prefix, 0), 0u) << f_.session.ErrorText;
  // Compared in upper case because engines may differ in how they spell the table name in their
  // messages.
  EXPECT_NE(UpperCase(f_.session.ErrorText).find("NOSUCHTABLE"), std::string::npos);
  EXPECT_EQ(ReadFile(f_.session.env.SQLPath + "SQLError-TILL.log"),
            "INSERT INTO NoSuchTable ([A]) VALUES ('1') ;");
}

// A missing connection takes the same route as a failed statement, with the usual box and heading,
// unlike the till executor and its separate message.
TEST_F(ExecSqlTest, NotConnectedCompanyFailsLikeADatabaseError) {
  f_.session.db.halcyon.reset();
  Add("UPDATE SvrTrig SET [Status] = '9'", "NEW");
  EXPECT_FALSE(hal_ExecSQL(f_.session, 1));
  ASSERT_EQ(f_.ui.boxes.size(), 1u);
  EXPECT_EQ(f_.ui.boxes[0], "SQL Error\rNot connected to the database");
}

}  // namespace
}  // namespace halhq
