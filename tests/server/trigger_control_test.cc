/*
 * Drives hq_ClaimTriggers over a fixture's company database and checks what each pass leaves in
 * SvrHQTrig, in SvrTrig and in the operator's log. A test inserts rows as a till would, runs one
 * or more passes in its own thread and reads the rows back. Status "0" is waiting, "P" claimed,
 * "9" finished and "2" failed; the claim's token in ProcessMacID ties a claimed row to the session
 * that may finish it. Handlers see the current trigger in the session, and give their outcome
 * through its TrigStatus and ReturnMsg and their return value. The later tests add a second
 * writer: another connection, a forked server process or the sqlite3 shell.
 */
#include "server/trigger_control.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/db/open.h"
#include "core/db/sqlite/session.h"
#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/trigger_batch.h"
#include "core/trigger_status.h"
#include "schema/schema.h"
#include "support/plain_sqlite.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"
#include "support/temp_dir.h"

namespace halhq {
namespace {

using testing::SessionFixture;

// The width of a text column of the schema.
int ColumnWidth(const std::string& table, const std::string& column) {
  for (const schema::Table& t : schema::Tables()) {
    if (t.name != table) continue;
    for (const schema::Column& c : t.columns) {
      if (c.name == column) return c.width;
    }
  }
  // ASSERT_ macros need a void function, so a missing column is recorded as a non-fatal failure
  // and the caller goes on with width 0.
  ADD_FAILURE() << "no column " << table << "." << column;
  return 0;
}

// Handlers whose pickup posts one SvrTrig row naming its trigger's RecID, in
// the trigger's own batch: a trigger posted twice leaves two rows.
TriggerHandlers RecordingPickups() {
  // The return value tells the dispatcher whether the posting was committed; TrigStatus becomes
  // "9" only after hal_ExecSQL succeeds, so a failed batch cannot be reported as finished.
  TriggerHandlers handlers;
  handlers.pickup = [](Session& session) {
    AddSQL(session.batch,
           "INSERT INTO SvrTrig ([CO], [TxTp], [DocNo]) VALUES ('01', 'DONE', " +
               QuotedStr(IntToStr(session.trig.TrigRecID)) + ")",
           "NEW");
    if (!hal_ExecSQL(session, 1)) return false;
    session.trig.TrigStatus = "9";
    return true;
  };
  return handlers;
}

// Starts the sqlite3 shell on `db_path` with the commands of `script_path`
// as its input and its error output in `err_path`; the shell's process id.
pid_t StartSqliteShell(const std::string& db_path, const std::string& script_path,
                       const std::string& err_path) {
  // fork returns twice: the child goes through the branch below and never returns from this
  // function, the parent gets the process id and must reap it with waitpid. A failed fork comes
  // back as -1, which the caller has to check.
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(script_path.c_str(), O_RDONLY);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptors 0 and 2 are replaced before the exec, so the shell inherits them. The child
    // leaves with _exit, which skips the exit handlers and stdio buffers copied from the test
    // process.
    if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0) _exit(126);
    // The cast matters: the argument list is variadic and must end in a null of pointer type.
    // execlp returns only when it fails, so the lines below run only if the shell could not be
    // started.
    execlp("sqlite3", "sqlite3", "-batch", db_path.c_str(), static_cast<char*>(nullptr));
    static const char kMissing[] = "sqlite3 shell not found (scripts/setup installs it)\n";
    // Descriptor 2 is the error file by now, so this text turns up in the test's check that the
    // file is empty. The size less one leaves out the closing NUL.
    [[maybe_unused]] ssize_t n = write(2, kMissing, sizeof(kMissing) - 1);
    _exit(127);
  }
  return pid;
}

// Fixture for one store's queue: the session's company and branch match the rows AddTriggers
// inserts, and a test that needs another branch or odd values writes its own INSERT.
class TriggerQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These values select the rows a pass may claim, and the database name and host appear in the
    // expected log lines, so changing one breaks those texts.
    f_.session.ctx.CO = "01";
    f_.session.ctx.Branch = "001";
    f_.session.ctx.ServiceDBName = "Store01";
    f_.session.ctx.ServiceHost = "demo";
  }
  // The extra columns and values are spliced in straight after the fixed ones, so each text needs
  // its own leading comma and both must list the same number of entries.
  void AddTriggers(int n, const std::string& tx_tp, const std::string& extra_cols = "",
                   const std::string& extra_vals = "") {
    std::string batch;
    for (int i = 0; i < n; ++i) {
      batch += "INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp]" + extra_cols +
               ") VALUES ('0', '01', '001', " + QuotedStr(tx_tp) + extra_vals + ") ;";
    }
    // One transaction for all the inserts: other connections see the whole set or none of it, and
    // there is a single commit however large n is.
    f_.company().Begin();
    f_.company().Execute(batch);
    f_.company().Commit();
  }
  std::string CountStatus(const std::string& status) {
    return f_.Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] = " + QuotedStr(status));
  }
  // The default day, 2 March 2025, is the day after the '2025/03/01' that tests write as an
  // earlier claim date.
  void At(int h, int m, int s, int day = 2) { f_.clock.Set(LocalTime{2025, 3, day, h, m, s}); }

  SessionFixture f_;
};

// A pass takes at most 200 rows: 250 waiting leave 50 after the first, none after the second, and
// the third only logs that there is nothing to do. A type without a handler is finished as "9",
// not failed.
TEST_F(TriggerQueueTest, DrainsTwoHundredPerCycle) {
  AddTriggers(250, "XXXXXX");
  hq_ClaimTriggers(f_.session);
  EXPECT_EQ(CountStatus("9"), "200");
  EXPECT_EQ(CountStatus("0"), "50");
  EXPECT_TRUE(f_.ui.Logged("Store01 - Triggers to Process : 200...Done"));
  hq_ClaimTriggers(f_.session);
  EXPECT_EQ(CountStatus("9"), "250");
  hq_ClaimTriggers(f_.session);
  EXPECT_TRUE(f_.ui.Logged("Store01 - No Trigger Records To Process"));
  // DISTINCT folds the 250 rows into one only if all of them carry the same message, user, date
  // and time, so a single record checks every row of both passes.
  db::ResultSet finished = f_.company().Query(
      "SELECT DISTINCT [ReturnMsg], [ProcessUser], [ProcessDate], [ProcessTime] FROM SvrHQTrig");
  ASSERT_EQ(finished.RecordCount(), 1u);
  EXPECT_EQ(finished.AsString(0, "ReturnMsg"), "Transaction Type NOT Handled by the Server");
  EXPECT_EQ(finished.AsString(0, "ProcessUser"), "HQSERVER");
  EXPECT_EQ(finished.AsString(0, "ProcessDate"), ServerDate(f_.session));
  EXPECT_EQ(finished.AsString(0, "ProcessTime"), "08:04:09");
}

// A claim of the database's day: its age is told by the server's clock.
TEST_F(TriggerQueueTest, StaleClaimIsFreedAfterFifteenMinutes) {
  // The claim is stamped 10:00:00. At 10:14 it is 14 minutes old and stays "P"; at 10:16 it is
  // past fifteen minutes, and the same pass that frees it also claims and finishes it.
  AddTriggers(1, "XXXXXX");
  f_.Exec("UPDATE SvrHQTrig SET [Status] = 'P', [ProcessDate] = " +
          QuotedStr(ServerDate(f_.session)) +
          ", [ProcessTime] = '10:00:00', [ProcessMacID] = '1234567'");
  At(10, 14, 0);
  hq_ClaimTriggers(f_.session);
  EXPECT_EQ(CountStatus("P"), "1");
  At(10, 16, 0);
  hq_ClaimTriggers(f_.session);
  EXPECT_EQ(CountStatus("9"), "1");
}

// The claim is only 65 seconds old, from 23:59:00 to 00:00:05, far below fifteen minutes. It is
// freed because its date is an earlier day, whatever its age.
TEST_F(TriggerQueueTest, ClaimOfEarlierDayIsFreedAtOnce) {
  AddTriggers(1, "XXXXXX");
  f_.Exec("UPDATE SvrHQTrig SET [Status] = 'P', [ProcessDate] = '2025/03/01', "
          "[ProcessTime] = '23:59:00'");
  At(0, 0, 5);
  hq_ClaimTriggers(f_.session);
  EXPECT_EQ(CountStatus("9"), "1");
}

TEST_F(TriggerQueueTest, InfinityRowsAndOtherBranchesAreNeverTouched) {
  AddTriggers(1, "POSINF");
  // This UPDATE has no WHERE, so it must come before the second row is added. It makes an old
  // claim that a pass would free at once if the row were of an ordinary type.
  f_.Exec("UPDATE SvrHQTrig SET [Status] = 'P', [ProcessDate] = '2025/03/01'");
  AddTriggers(1, "POSINF");
  f_.Exec("INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp]) VALUES ('0', '01', '002', 'X')");
  hq_ClaimTriggers(f_.session);
  EXPECT_EQ(CountStatus("P"), "1");
  // The two rows still waiting are the second POSINF and the one of branch 002.
  EXPECT_EQ(CountStatus("0"), "2");
  EXPECT_EQ(CountStatus("9"), "0");
}

// One row of the dispatch table: a transaction type as stored in TxTp and the route it must take.
struct RouteCase {
  const char* tx_tp;
  TriggerRoute route;
};

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTest, DispatchTable) { EXPECT_EQ(RouteOf(GetParam().tx_tp), GetParam().route); }

// The near misses pin the matching: "POSCSH" is a sale but "poscsh" is not handled, while the
// cashback type is in lower case; "DEBMSX" goes the way of "DEBMS", but the shortened "DEBP"
// matches nothing. Each case runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(
    Types, RouteTest,
    ::testing::Values(RouteCase{"POSCSH", TriggerRoute::kSales},
                      RouteCase{"POSART", TriggerRoute::kSales},
                      RouteCase{"poscsh", TriggerRoute::kNotHandled},
                      RouteCase{"POSPUP", TriggerRoute::kPickup},
                      RouteCase{"POSVCS", TriggerRoute::kVoucherCashed},
                      RouteCase{"POSDSR", TriggerRoute::kPayout},
                      RouteCase{"poscbk", TriggerRoute::kCashback},
                      RouteCase{"POSVDS", TriggerRoute::kFinishDone},
                      RouteCase{"DEBMS", TriggerRoute::kDebtorMaster},
                      RouteCase{"DEBMSX", TriggerRoute::kDebtorMaster},
                      RouteCase{"DEBPMT", TriggerRoute::kDebtorPayment},
                      RouteCase{"DEBP", TriggerRoute::kNotHandled},
                      RouteCase{"", TriggerRoute::kNotHandled}));

// Four rows for four ways to end: a handler that succeeds, one that returns false, a type finished
// with no handler set, and a handler that throws.
TEST_F(TriggerQueueTest, HandlersDecideStatusAndMessage) {
  f_.Exec("INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [DocNo], [StockCode], "
          "[LinkCode]) VALUES ('0', '01', '001', 'poscbk', 'CB1', 'ITEM', 'L1'),"
          "('0', '01', '001', 'DEBMSX', '', 'ITEM', 'L1'),"
          "('0', '01', '001', 'POSVDS', '', '', ''),"
          "('0', '01', '001', 'POSCSH', 'INV1', '', '')");
  std::vector<std::string> seen;
  TriggerHandlers handlers;
  handlers.cashback = [&](Session& s) {
    seen.push_back("cashback " + s.trig.TrigDocNo);
    s.trig.TrigStatus = "9";
    return true;
  };
  handlers.debtor_master = [&](Session& s) {
    seen.push_back("debtor " + s.trig.TrigStockCode);
    s.trig.ReturnMsg = "[HQ-DEB-001] " + std::string(1500, 'x');
    // The row still ends as "2": once a handler returns false, the status it left here does not
    // reach the table.
    s.trig.TrigStatus = "5";
    return false;
  };
  // The exception must stay inside the pass: the dispatcher turns it into a failed trigger whose
  // message is the exception's text behind its own prefix.
  handlers.sales = [&](Session&) -> bool { throw std::runtime_error("bad document"); };
  hq_ClaimTriggers(f_.session, handlers);

  EXPECT_EQ(seen, (std::vector<std::string>{"cashback CB1", "debtor ITEM"}));
  db::ResultSet rs = f_.company().Query("SELECT * FROM SvrHQTrig ORDER BY [RecID]");
  EXPECT_EQ(rs.AsString(0, "Status"), "9");
  // The success message is built by the dispatcher from the branch, the position in the pass, the
  // type and the document. This row also has a stock code, but the document number is what is
  // shown.
  EXPECT_EQ(rs.AsString(0, "ReturnMsg"), "Branch [001] : 1/4 - [poscbk] -  CB1...DONE");
  EXPECT_EQ(rs.AsString(1, "Status"), "2");
  // The prefix is 13 characters, so the handler's message has 1513; the stored one is cut to 1024,
  // which keeps 1011 of the x's.
  EXPECT_EQ(rs.AsString(1, "ReturnMsg"), ("[HQ-DEB-001] " + std::string(1500, 'x')).substr(0, 1024));
  EXPECT_EQ(rs.AsString(2, "ReturnMsg"), "Branch [001] : 3/4 - [POSVDS]...DONE");
  EXPECT_EQ(rs.AsString(3, "Status"), "2");
  EXPECT_EQ(rs.AsString(3, "ReturnMsg"), "[hq_DispatchTriggers] bad document");
  EXPECT_TRUE(f_.ui.Logged("Branch [001] : 2/4 - [DEBMSX] -  ITEM [L1]"));
}

// A handler that puts the final status into its own batch: the postings and
// the status commit together; when the batch fails, neither is written and
// the trigger fails with the database's message.
TEST_F(TriggerQueueTest, StatusWrittenInTheHandlersTransaction) {
  f_.Exec("INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [DocNo]) VALUES "
          "('0', '01', '001', 'POSPUP', 'GOOD'), ('0', '01', '001', 'POSPUP', 'BAD')");
  TriggerHandlers handlers;
  handlers.pickup = [](Session& s) {
    // The batch belongs to the session, which both triggers share, so the second must not start
    // with statements left by the first.
    ClearSQL(s.batch);
    AddSQL(s.batch, "INSERT INTO SvrTrig ([CO], [TxTp], [DocNo]) VALUES ('01', 'DONE', " +
                        QuotedStr(s.trig.TrigDocNo) + ")", "");
    // The statement before this one is valid, so the "BAD" posting can be absent afterwards only
    // if the whole batch was rolled back.
    if (s.trig.TrigDocNo == "BAD") AddSQL(s.batch, "INSERT INTO NoSuchTable VALUES ('x')", "");
    // The status statement joins the batch before it is executed; added later, it would no longer
    // commit with the postings.
    if (!AddTriggerDoneSQL(s)) return false;
    if (!hal_ExecSQL(s, 1)) {
      s.trig.ReturnMsg = "[TEST-001] " + s.ErrorText;
      return false;
    }
    s.trig.TrigStatus = "9";
    return true;
  };
  hq_ClaimTriggers(f_.session, handlers);

  db::ResultSet rs = f_.company().Query("SELECT * FROM SvrHQTrig ORDER BY [RecID]");
  EXPECT_EQ(rs.AsString(0, "Status"), "9");
  EXPECT_EQ(rs.AsString(0, "ReturnMsg"), "Branch [001] : 1/2 - [POSPUP] -  GOOD...DONE");
  EXPECT_EQ(rs.AsString(0, "ProcessUser"), "HQSERVER");
  EXPECT_EQ(rs.AsString(1, "Status"), "2");
  EXPECT_EQ(rs.AsString(1, "ReturnMsg"),
            "[TEST-001] " + testing::NoSuchTable(f_.company(), "NoSuchTable"));
  // One row in all: GOOD's posting is there and BAD's is not, although its INSERT came ahead of
  // the failing statement.
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrTrig"), "1");
  EXPECT_EQ(f_.Scalar("SELECT [DocNo] FROM SvrTrig"), "GOOD");
}

// Rows a till may leave: NULLs, blanks, and texts as long as their columns
// allow made of quotes and SQL punctuation.
TEST_F(TriggerQueueTest, BadRowsAreFinishedAndTheNextRuns) {
  // Ten characters holding a quote, a statement end, a comment start and a closing bracket; the
  // check below makes sure the column can hold them uncut.
  const std::string tx_tp = "O'Neil;--]";
  ASSERT_LE(static_cast<int>(tx_tp.size()), ColumnWidth("SvrHQTrig", "TxTp"));
  // Nothing but quotes, at full column width: each must be doubled inside a literal, so the SQL
  // text is twice as long as the stored value.
  const std::string doc_no(ColumnWidth("SvrHQTrig", "DocNo"), '\'');
  const std::string text1(ColumnWidth("SvrHQTrig", "Text1"), '\'');
  f_.Exec("INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [DocNo], [Text1]) VALUES "
          "('0', '01', '001', NULL, NULL, NULL),"
          "('0', '01', '001', '   ', '', ''),"
          "('0', '01', '001', " + QuotedStr(tx_tp) + ", " + QuotedStr(doc_no) + ", " +
          QuotedStr(text1) + "),"
          "('0', '01', '001', 'POSVDS', 'LAST', '')");
  hq_ClaimTriggers(f_.session);
  EXPECT_EQ(CountStatus("9"), "4");
  db::ResultSet rs = f_.company().Query("SELECT [ReturnMsg] FROM SvrHQTrig ORDER BY [RecID]");
  EXPECT_EQ(rs.AsString(2, "ReturnMsg"), "Transaction Type NOT Handled by the Server");
  // Reading the value back unchanged shows that finishing the trigger did not alter its own
  // columns.
  EXPECT_EQ(f_.Scalar("SELECT [DocNo] FROM SvrHQTrig WHERE [RecID] = 3"), doc_no);
  // Position 4 of 4: the three odd rows were claimed and counted like others and did not stop the
  // pass.
  EXPECT_EQ(rs.AsString(3, "ReturnMsg"), "Branch [001] : 4/4 - [POSVDS] -  LAST...DONE");
}

// Claims the waiting rows for this session, as hq_ClaimTriggers does, under
// claim `token`.
void ClaimAll(SessionFixture& f, long long token) {
  // There is no WHERE, so every row in the table is claimed. The token goes to both the row and
  // the session, since a status write succeeds only while the two agree.
  f.Exec("UPDATE SvrHQTrig SET [Status] = 'P', [ProcessMacID] = " + QuotedStr(IntToStr(token)));
  f.session.trig.ClaimToken = token;
}

TEST_F(TriggerQueueTest, MessageCutNeverSplitsACharacter) {
  AddTriggers(1, "X");
  ClaimAll(f_, 7654321);
  // The limit counts characters, not bytes: 1023 letters and the two-byte character make 1024
  // characters in 1025 bytes, and only "tail" is dropped. A cut at 1024 bytes would leave half of
  // that character.
  std::string message = std::string(1023, 'a') + "\xC3\xA9" + "tail";
  EXPECT_TRUE(hq_SetTriggerStatus(f_.session, "2", message, 1));
  EXPECT_EQ(f_.Scalar("SELECT [ReturnMsg] FROM SvrHQTrig"), std::string(1023, 'a') + "\xC3\xA9");
}

// The dispatcher's own status write (failures, triggers finished without
// postings) is fenced as well: a claim taken over by another server keeps the
// status its new owner gives it, and the log says why nothing was written.
TEST_F(TriggerQueueTest, StatusWriteOfALostClaimWritesNothing) {
  AddTriggers(1, "X");
  ClaimAll(f_, 1111111);
  // The row keeps 1111111 while the session now holds another token, as if the claim had been
  // taken over.
  f_.session.trig.ClaimToken = 7654321;

  EXPECT_FALSE(hq_SetTriggerStatus(f_.session, "2", "[HQ-X-001] failed", 1));

  // Rows puts a blank between columns, so the trailing blank stands before an empty ReturnMsg.
  EXPECT_EQ(f_.Rows("SELECT [Status], [ProcessMacID], [ReturnMsg] FROM SvrHQTrig"),
            "P 1111111 ");
  EXPECT_TRUE(f_.ui.Logged("[HQ-CLAIM-001] Claim Lost: SvrHQTrig 1 is no longer held by claim "
                           "7654321; nothing was committed and the trigger is left to the "
                           "server that holds it"));
}

// A handler whose claim is taken over while it works: its postings roll
// back, no status is written after it, and the row is its new owner's.
TEST_F(TriggerQueueTest, HandlerThatLosesItsClaimLeavesTheRowToItsNewOwner) {
  AddTriggers(1, "POSPUP");
  TriggerHandlers handlers;
  // The takeover uses a second connection and is committed before the handler's batch starts, so
  // the batch meets a row that already carries a foreign token.
  handlers.pickup = [&](Session& s) {
    // Another server frees the claim as stale and takes the row.
    f_.OpenCompany()->Execute("UPDATE SvrHQTrig SET [ProcessMacID] = '1111111'");
    AddSQL(s.batch, "INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'POSTED')", "NEW");
    return ExecTriggerBatch(s, "[x] ");
  };

  hq_ClaimTriggers(f_.session, handlers);

  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrTrig"), "0");
  EXPECT_EQ(f_.Rows("SELECT [Status], [ProcessMacID], [ReturnMsg] FROM SvrHQTrig"),
            "P 1111111 ");
  // The pass picks its own token, so the expected text takes it from the session, where it is
  // still set after the pass.
  EXPECT_TRUE(f_.ui.Logged("[HQ-CLAIM-001] Claim Lost: SvrHQTrig 1 is no longer held by claim " +
                           IntToStr(f_.session.trig.ClaimToken) +
                           "; nothing was committed and the trigger is left to the server "
                           "that holds it"));
}

TEST_F(TriggerQueueTest, ReadFailureIsLoggedAndNothingRuns) {
  // The table is dropped so that the pass's first read fails; hq_ClaimTriggers must log that and
  // return, as an exception would fail the test.
  f_.Exec("DROP TABLE SvrHQTrig");
  hq_ClaimTriggers(f_.session);
  // The database's message follows a carriage return, written as \r on the line.
  EXPECT_TRUE(f_.ui.Logged(testing::InEngineWords(
      f_.company(), "SQL Error reading HQSvrTrig on [demo] Store01\\rno such table: SvrHQTrig")));
}

// Two server processes drain one company database; each trigger's posting
// (one SvrTrig row naming its RecID) must exist exactly once.
TEST_F(TriggerQueueTest, TwoProcessesProcessEveryTriggerOnce) {
  AddTriggers(600, "POSPUP");
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    // SQLite connections must not be carried across a fork, so the child opens its own and takes
    // only plain settings from the copied fixture.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      testing::RecordingOperator ui;
      // Both children stand at the same fixed time, so neither can see the other's claims as stale
      // and free them.
      FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
      Session s(ui, clock);
      s.env.ExePath = f_.session.env.ExePath;
      s.ctx = f_.session.ctx;
      s.db.common = db::OpenConnection(f_.common_settings, clock);
      s.db.halcyon = db::OpenConnection(f_.company_settings, clock);
      TriggerHandlers handlers = RecordingPickups();
      // At 200 rows a pass, one process alone needs three passes for 600; the bound of 20 only
      // keeps a child from looping forever.
      for (int cycle = 0; cycle < 20; ++cycle) {
        hq_ClaimTriggers(s, handlers);
        // Only waiting rows count here: rows the other process still holds as "P" are its own to
        // finish.
        if (s.db.halcyon->Query("SELECT [RecID] FROM SvrHQTrig WHERE [Status] = '0'").Empty()) break;
      }
      // Test macros in the child cannot reach the parent's results, so the exit code tells whether
      // a box was shown. _exit also skips the fixture's destructors, which are the parent's to
      // run.
      _exit(ui.boxes.empty() ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code has a meaning only if the child ended by itself, so a child killed by a signal
    // fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(CountStatus("9"), "600");
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrTrig"), "600");
  // The total alone could hide one trigger lost and another posted twice; 600 rows with 600
  // different numbers rule out both.
  EXPECT_EQ(f_.Scalar("SELECT COUNT(DISTINCT [DocNo]) FROM SvrTrig"), "600");
}

// A till written in another language leaves triggers through plain SQLite,
// with a branch or status followed by a blank and types in lower case. The
// server's comparison finds and finishes them, keeps off the Infinity row
// ("posinf " keeps its blank: only indexed columns are trimmed), and the
// file stays sound for both sides.
TEST_F(TriggerQueueTest, TriggersOfAnotherClientAreClaimedAndFinished) {
  SKIP_ON_TEST_SERVER("a till writing the store's SQLite file through plain SQLite");
  testing::PlainSqlite till(f_.company_path);
  // The blanks sit in a different indexed column each time: branch, status and company. The third
  // row is the Infinity type and the fourth another branch, so only the first two may be claimed.
  till.Exec("INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [DocNo]) VALUES "
            "('0', '01', '001 ', 'POSVDS', 'D1'), ('0 ', '01', '001', 'poscbk', 'CB1'), "
            "('0', '01 ', '001', 'posinf ', 'INF'), ('0', '01', '002', 'POSVDS', 'D2')");
  TriggerHandlers handlers;
  handlers.cashback = [](Session& s) {
    s.trig.TrigStatus = "9";
    return true;
  };
  hq_ClaimTriggers(f_.session, handlers);
  using Rows = std::vector<std::vector<std::string>>;
  // Read through the till's own connection, so this is what the other client sees; the messages
  // count to 2 because the last two rows were not claimed.
  EXPECT_EQ(till.Rows("SELECT [Status], [CO], [Branch], [TxTp], [ReturnMsg] FROM SvrHQTrig "
                      "ORDER BY [RecID]"),
            (Rows{{"9", "01", "001", "POSVDS", "Branch [001] : 1/2 - [POSVDS] -  D1...DONE"},
                  {"9", "01", "001", "poscbk", "Branch [001] : 2/2 - [poscbk] -  CB1...DONE"},
                  {"0", "01", "001", "posinf ", ""},
                  {"0", "01", "002", "POSVDS", ""}}));
  // The check also covers the order of the index entries, so it is run from both connections: each
  // must find the file consistent under its own comparison.
  EXPECT_EQ(till.Scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(f_.Scalar("PRAGMA integrity_check"), "ok");
}

// A till process (the sqlite3 shell, one transaction per trigger, a busy
// timeout as any till sets) inserts triggers while the server drains the
// queue: neither side meets "database is locked", and every trigger is
// posted exactly once.
TEST_F(TriggerQueueTest, TillProcessWritesWhileServerDrains) {
  SKIP_ON_TEST_SERVER("the sqlite3 shell writing the store's SQLite file");
  constexpr int kTriggers = 300;
  // With bail on, the shell stops at the first error and exits with a non-zero code, so a failed
  // insert cannot pass unnoticed. The timeout is in milliseconds: a till waits up to a minute for
  // a lock.
  std::string script = ".bail on\n.timeout 60000\n";
  for (int i = 1; i <= kTriggers; ++i) {
    script += "INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp]) "
              "VALUES ('0', '01', '001', 'POSPUP');\n";
    // A pause after each 25 inserts gives 12 pauses, 0.6 seconds in all, which spreads the inserts
    // over several passes of the server.
    if (i % 25 == 0) script += ".shell sleep 0.05\n";
  }
  const std::string script_path = f_.dir.File("till.sql");
  const std::string err_path = f_.dir.File("till.err");
  // The temporary stream is closed at the end of this statement, so the script is complete on disk
  // before the shell opens it.
  std::ofstream(script_path) << script;
  const TriggerHandlers handlers = RecordingPickups();

  const pid_t till = StartSqliteShell(f_.company_path, script_path, err_path);
  ASSERT_GT(till, 0);
  // Longer than the till's own 60-second wait, so a till stuck on a lock reports its error before
  // the test gives up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  int till_status = 0;
  bool till_done = false;
  int passes = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    hq_ClaimTriggers(f_.session, handlers);
    ++passes;
    // WNOHANG gives 0 while the shell runs, so the loop keeps draining. Once the process is reaped
    // its id must not be waited for again, hence the flag.
    if (!till_done) till_done = waitpid(till, &till_status, WNOHANG) == till;
    // The till may insert after the pass above and then exit, so its end alone is not enough: the
    // loop goes on until nothing is waiting either.
    if (till_done && CountStatus("0") == "0") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!till_done) {
    // The shell is killed and then reaped with a blocking wait, so a failed run leaves neither a
    // writer on the file nor a zombie.
    kill(till, SIGKILL);
    waitpid(till, &till_status, 0);
  }
  ASSERT_TRUE(till_done) << "the till process did not finish in time";
  EXPECT_TRUE(WIFEXITED(till_status) && WEXITSTATUS(till_status) == 0);
  EXPECT_EQ(testing::ReadFile(err_path), "");
  // More than one pass is needed to show that the server was reading the queue repeatedly and did
  // not find all the rows in a single claim.
  EXPECT_GT(passes, 1);
  EXPECT_EQ(CountStatus("9"), IntToStr(kTriggers));
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrTrig"), IntToStr(kTriggers));
  EXPECT_EQ(f_.Scalar("SELECT COUNT(DISTINCT [DocNo]) FROM SvrTrig"), IntToStr(kTriggers));
  EXPECT_TRUE(f_.ui.boxes.empty());
  EXPECT_TRUE(f_.ui.errors.empty());
  // A lock met and recovered from would leave the counts right, so the log is searched as well.
  for (const std::string& line : f_.ui.log) EXPECT_EQ(line.find("locked"), std::string::npos) << line;
}

}  // namespace
}  // namespace halhq
