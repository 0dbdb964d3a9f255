// Log lines, the System Error report, prompts, cursor, server date and the
// change stamp.
#include <gtest/gtest.h>

#include "support/test_databases.h"

#include "core/log.h"
#include "core/stamps.h"
#include "core/system_error.h"
#include "support/session_fixture.h"

namespace halhq {
namespace {

using testing::SessionFixture;

// Checks the texts the server hands to its operator and puts into its SQL: log lines, error
// reports, prompts, cursor changes and date stamps. Apart from the pure formatting cases, a test
// drives a Session whose operator is a recording double and then reads back what that double
// collected. The fixture's clock stands at 2025/03/02 08:04:09 until a case sets it, which is why
// that time turns up in expected lines. A failed database call must both reach the operator as a
// report and be thrown as a DbError.
TEST(LogLineTest, FormatsStampAndMarks) {
  LocalTime t{2031, 2, 3, 9, 5, 7};
  EXPECT_EQ(FormatLogLine(t, "Starting Server...."), "  [02/03-09:05:07]  Starting Server....");
  // The third argument picks "!" (2) or "?" (1), the fourth "<-" (1) or "->" (2). A space follows
  // each mark even when it is empty, hence the two leading spaces of an unmarked line.
  EXPECT_EQ(FormatLogLine(t, "x", 2, 1), "! <- [02/03-09:05:07]  x");
  EXPECT_EQ(FormatLogLine(t, "x", 1, 2), "? -> [02/03-09:05:07]  x");
}

// A till's text or a database's message cannot forge a line: its breaks and
// other controls are escaped in the text, never in the marks and stamp.
TEST(LogLineTest, TheTextIsEscapedOnItsOneLine) {
  LocalTime t{2031, 2, 3, 9, 5, 7};
  EXPECT_EQ(FormatLogLine(t, "[POSCSH] -  D1\n  [02/03-09:05:07]  Summary [s1] : claimed 0", 2),
            "!  [02/03-09:05:07]  [POSCSH] -  D1\\n  [02/03-09:05:07]  Summary [s1] : claimed 0");
  // 0xC3 opens a two-byte UTF-8 character, but "(" cannot continue it, so only the stray byte is
  // escaped.
  EXPECT_EQ(FormatLogLine(t, "SQL Error on [hq1] store1\rno such table: X \x1b[2J\xc3("),
            "  [02/03-09:05:07]  SQL Error on [hq1] store1\\rno such table: X \\x1B[2J\\xC3(");
  EXPECT_EQ(FormatLogLine(t, "Caf\xc3\xa9 M\xc3\xbcller \xe4\xb8\xad", 0, 2),
            " -> [02/03-09:05:07]  Caf\xc3\xa9 M\xc3\xbcller \xe4\xb8\xad");
}

// The store and transaction type that go with a line (the journal's STORE and
// TXTP) are escaped as its text is.
TEST(LogLineTest, TheScopesStoreAndTransactionTypeAreEscaped) {
  // Keeps the whole entry, because store, transaction type and record number travel beside the
  // line and do not show in it.
  struct EntryOperator : testing::RecordingOperator {
    void AppendEntry(const LogEntry& entry) override { entries.push_back(entry); }
    std::vector<LogEntry> entries;
  };
  EntryOperator ui;
  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  Session session{ui, clock};
  {
    StoreLogScope store(session, "store\n1.db", false);
    // The literal is split because a hex escape takes in every hex digit that follows, and the C
    // would become part of it.
    TriggerLogScope trigger(session, "POS\x1b" "CSH\r", 7);
    LogLine(session, LogPriority::kWarning, "failed");
  }
  ASSERT_EQ(ui.entries.size(), 1u);
  EXPECT_EQ(ui.entries[0].line, "  [03/02-08:04:09]  failed");
  EXPECT_EQ(ui.entries[0].scope.store, "store\\n1.db");
  EXPECT_EQ(ui.entries[0].scope.txtp, "POS\\x1BCSH\\r");
  EXPECT_EQ(ui.entries[0].scope.recid, 7);
  EXPECT_EQ(session.log_scope.store, "");  // the scopes have ended
}

TEST(LogLineTest, GoesToOperatorAndLetsEventsRun) {
  SessionFixture f;
  LogLine(f.session, "Press Start to Begin Server");
  ASSERT_EQ(f.ui.log.size(), 1u);
  EXPECT_EQ(f.ui.log[0], "  [03/02-08:04:09]  Press Start to Begin Server");
  EXPECT_GT(f.ui.events_processed, 0);
}

TEST(SystemErrorTest, AmpersandCodeTakesMessageAndCommentFromTable) {
  SessionFixture f;
  f.ExecCommon(
      "INSERT INTO vcErrorMessages ([Suite], [ErrorNo], [Message], [Comment]) VALUES "
      "('HALCYON', '123', 'Till offline', 'Check the network')");
  f.session.env.ProgramVersion = "1.02.03";
  f.session.ErrorLogMsg = "cycle 4";
  // "&123" finds the row stored as 123, while the report keeps the code as given. The row's
  // message replaces the caller's, and its comment turns ShowComments on.
  ShowSystemError(f.session, "&123", "caller text", "MAIN000", "FormShow");
  ASSERT_EQ(f.ui.errors.size(), 1u);
  const SystemErrorReport& r = f.ui.errors[0];
  EXPECT_EQ(r.ErrorNo, "&123");
  EXPECT_EQ(r.Message, "\nTill offline");
  EXPECT_EQ(r.Comment, "\nCheck the network");
  EXPECT_TRUE(r.ShowComments);
  EXPECT_EQ(r.PrgName, "MAIN000");
  EXPECT_EQ(r.Routine, "FormShow");
  EXPECT_EQ(r.Version, "1.02.03");
  EXPECT_EQ(r.LogMsg, "cycle 4");
  // The report uses up the session's pending texts; left behind, they would be attached to the
  // next error.
  EXPECT_EQ(f.session.ErrorLogMsg, "");
  EXPECT_EQ(f.session.ErrorText, "");
  EXPECT_EQ(f.session.ErrorComment, "");
}

TEST(SystemErrorTest, UnknownNumberKeepsCallerMessageAndShortWindow) {
  SessionFixture f;
  // A leftover of an earlier lookup, which must not pass for the message of a number that is not
  // found.
  f.session.results.ResultStr[1] = "stale";
  ShowSystemError(f.session, "&124", "caller text", "MAIN000", "FormShow");
  ASSERT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.ui.errors[0].Message, "\ncaller text");
  EXPECT_FALSE(f.ui.errors[0].ShowComments);
  EXPECT_EQ(f.ui.errors[0].Height, 320);
  EXPECT_EQ(f.session.results.ResultStr[1], "");
}

TEST(SystemErrorTest, LookupFailureIsReportedAndPassedOn) {
  SessionFixture f;
  // The lookup itself fails here, which differs from a number not found: the caller gets an
  // exception as well as the report.
  f.ExecCommon("DROP TABLE vcErrorMessages");
  EXPECT_THROW(LoadErrorMessage(f.session, "5"), db::DbError);
  ASSERT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.ui.errors[0].ErrorNo, "999999");
  EXPECT_EQ(f.ui.errors[0].Message, testing::InEngineWords(f.company(), "\nSQL Error on Table: vcErrorMessages :-\rno such table: vcErrorMessages"));
  EXPECT_EQ(f.ui.errors[0].PrgName, "DataUCMN");
}

TEST(PromptTest, AnswersAndCursorModes) {
  SessionFixture f;
  EXPECT_FALSE(AskYesNo(f.session, "Head-Office Server", "Stop & Close Server?"));
  f.ui.answer_yes = true;
  EXPECT_TRUE(AskYesNo(f.session, "Head-Office Server", "Stop & Close Server?"));
  EXPECT_EQ(f.ui.prompts[0], "Head-Office Server|\nStop & Close Server?");
  SetCursorMode(f.session, "busy");
  SetCursorMode(f.session, "other");
  SetCursorMode(f.session, "Reset");
  EXPECT_EQ(f.ui.cursors, (std::vector<CursorMode>{CursorMode::kBusy, CursorMode::kDefault}));
}

TEST(StampTest, ServerDateFollowsServerCalendar) {
  SKIP_ON_TEST_SERVER("the stamp takes the database's date, held at 2025/03/02 on SQLite only");
  SessionFixture f;
  f.clock.Set(LocalTime{2025, 3, 1, 0, 0, 0});
  EXPECT_EQ(ServerDate(f.session), "2025/03/01");
  EXPECT_EQ(ServerDate(f.session, -1), "2025/02/28");
  f.clock.Set(LocalTime{2024, 3, 1, 23, 59, 59});
  EXPECT_EQ(ServerDate(f.session, -1), "2024/02/29");
  // From 1 March to 31 December is 305 days, and the late hour must not push the result over into
  // the next day.
  EXPECT_EQ(ServerDate(f.session, 305), "2024/12/31");
}

TEST(StampTest, ServerDateFailureIsReportedAndThrown) {
  SessionFixture f;
  // With no Common connection the local clock is not used in its place.
  f.session.db.common.reset();
  EXPECT_THROW(ServerDate(f.session), db::DbError);
  ASSERT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.ui.errors[0].ErrorNo, "999999");
}

TEST(StampTest, ChangeStampForms) {
  SKIP_ON_TEST_SERVER("the stamp takes the database's date, held at 2025/03/02 on SQLite only");
  SessionFixture f;
  EXPECT_EQ(NowTime(f.session), "08:04:09");
  EXPECT_EQ(DTOStampSet(f.session),
            "[DTODate]  = '2025/03/02',[DTOTime]  = '08:04:09',[DTOUser]  = 'SYSTEM',"
            "[DTOMacID] = 'TILLPC'");
  // The quote is doubled for SQL. The values form also ends in a closing bracket, so the caller
  // opens the list.
  f.session.env.MacID = "O'HARA-PC";
  EXPECT_EQ(DTOStampValues(f.session), "'2025/03/02','08:04:09','SYSTEM','O''HARA-PC')");
}

}  // namespace
}  // namespace halhq
