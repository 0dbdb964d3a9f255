// The Infinity step of a service against a real HTTP server on 127.0.0.1:
// seeding, the pause, one batch of at most ten triggers, the final status of
// each trigger and the log row of a failed send, and what is kept of a
// refused address, a refused header or an oversized answer.
#include "infinity/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/config_file.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "infinity/accepted_batch.h"
#include "infinity/infinity_fixture.h"
#include "support/recording_operator.h"
#include "support/table_changes.h"

namespace halhq {
namespace {

// The fixture supplies the store database, the HTTP server (platform) and the recording operator.
// Each test prepares triggers and the server's reply, calls Run() and then checks the requests
// received, the trigger states and the log table.
class BatchRunTest : public ::testing::Test, public testing::InfinityFixture {
 protected:
  // One complete step of the service, with its pause, so a test calls it once for each cycle it
  // wants to play.
  void Run() { Prepare_InfinityRun(session, fields, settings); }
  std::string LogRows() { return Scalar("SELECT COUNT(*) FROM SysInfinityLogs"); }
  // Has no row filter, so it is only meaningful while the table holds a single log row.
  std::string LogColumn(const std::string& column) {
    return Scalar("SELECT [" + column + "] FROM SysInfinityLogs");
  }
  // For messages whose end is the database engine's own text and so cannot be compared whole.
  bool AnyLineHolds(const std::string& text) {
    for (const std::string& line : ui.log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(BatchRunTest, AcceptedBatchEndsEveryTriggerDone) {
  AddCashSale("INV001", "08:00:00");
  AddCashSale("INV002", "08:01:00");
  Run();
  std::vector<testing::ReceivedRequest> got = platform.Requests();
  // Both sales travel in one request; a call per document would give 2 here.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body.rfind(R"({"transactions":[{"accountName":"J Smith")", 0), 0u);
  EXPECT_NE(got[0].body.find(R"("transactionId":"INV002")"), std::string::npos);
  // TriggerState joins status and message with a bar, so a waiting trigger without a message reads
  // "0|".
  EXPECT_EQ(TriggerState("INV001"), "9|Successfully Processed!");
  EXPECT_EQ(TriggerState("INV002"), "9|Successfully Processed!");
  EXPECT_EQ(Scalar("SELECT [ProcessUser] FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "HQServer");
  EXPECT_EQ(Scalar("SELECT [ProcessMacID] FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "TILLPC");
  EXPECT_EQ(LogRows(), "0");
  EXPECT_TRUE(ui.Logged("Reading Infinity Transaction Triggers for: [01 - 001]"));
  EXPECT_TRUE(ui.Logged("2 records to process"));
  EXPECT_TRUE(ui.Logged("Successfully Committed JSON Payload to: " + platform.BaseURL()));
  // The pause: the run interval, at least 30 seconds, in short waits.
  long long waited = 0;
  for (int ms : ui.waits) waited += ms;
  // The total is 30 ms for a pause of 30 seconds, so a second lasts one millisecond here; with
  // second_ms at 10 the same pause takes 300 ms.
  EXPECT_EQ(waited, 30);
}

// The platform accepts the batch and the store's database then refuses the
// status: the triggers are remembered beside the log files and marked done at
// the next run that can write them, before anything is read or sent; runs
// that still cannot write them send nothing.
TEST_F(BatchRunTest, AcceptedBatchWhoseStatusFailsIsNeverSentAgain) {
  AddCashSale("INV001", "08:00:00");
  AddCashSale("INV002", "08:01:00");
  const std::string kept = AcceptedTriggersFile(session);
  {
    // The block matters: when it ends, the change to the table is undone, and only then can the
    // third run write the statuses.
    testing::TableChanges changes(company());
    // The triggers can still be read, so the batch is built and sent, but the update that follows
    // the platform's answer fails.
    changes.ReadOnlyView("SvrHQTrig");
    Run();
    ASSERT_EQ(platform.Requests().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(ui.Logged("Infinity Rewards batch accepted but its status was not written: 2 "
                          "triggers kept in " + kept + " are marked done at the next run"));
    Run();
    // The count stays at 1: the second run must settle the remembered triggers before it may send,
    // and it cannot.
    EXPECT_EQ(platform.Requests().size(), 1u);
    EXPECT_TRUE(AnyLineHolds("Infinity Rewards batch left for the next run: the triggers of an "
                             "accepted batch kept in " + kept + " cannot be marked done: "));
  }
  // The table still shows the sale as waiting although the platform has it. Only the kept file
  // prevents a second send.
  EXPECT_EQ(TriggerState("INV001"), "0|");
  // A new sale makes the third run send something, so its body can be checked for the absence of
  // the first two.
  AddCashSale("INV003", "08:02:00");
  Run();
  ASSERT_EQ(platform.Requests().size(), 2u);
  const std::string second = platform.Requests()[1].body;
  EXPECT_EQ(second.find(R"("transactionId":"INV001")"), std::string::npos) << second;
  EXPECT_EQ(second.find(R"("transactionId":"INV002")"), std::string::npos) << second;
  EXPECT_NE(second.find(R"("transactionId":"INV003")"), std::string::npos) << second;
  for (const char* doc_no : {"INV001", "INV002", "INV003"}) {
    EXPECT_EQ(TriggerState(doc_no), "9|Successfully Processed!") << doc_no;
  }
  // The file is removed once its triggers are marked; if it stayed, later runs would go through
  // the same triggers again.
  EXPECT_FALSE(std::filesystem::exists(kept));
  EXPECT_TRUE(ui.Logged("2 triggers of an accepted Infinity Rewards batch marked done"));
}

// The file of each service is its own; of a file cut short by a failed write
// only the whole lines count; a trigger that no longer waits keeps its state.
TEST_F(BatchRunTest, RememberedTriggersBelongToTheirServiceAndStillWaiting) {
  AddCashSale("INV001", "08:00:00");
  AddCashSale("INV002", "08:01:00");
  AddCashSale("INV003", "08:02:00");
  // INV002 leaves the waiting state before it is remembered, so marking must pass over it and keep
  // its message.
  Exec("UPDATE SvrHQTrig SET [Status] = '5', [ReturnMsg] = 'failed' WHERE [DocNo] = 'INV002'");
  auto id = [&](const char* doc_no) {
    return Scalar(std::string("SELECT [RecID] FROM SvrHQTrig WHERE [DocNo] = ") +
                  QuotedStr(doc_no));
  };
  // The same store database's other branch, as a second service.
  auto as_other_service = [&](auto&& step) {
    session.ctx.ServiceBranch = "002";
    auto result = step();
    session.ctx.ServiceBranch = "001";
    return result;
  };
  const std::string kept = AcceptedTriggersFile(session);
  const std::string other = as_other_service([&] { return AcceptedTriggersFile(session); });
  EXPECT_NE(kept, other);
  // The company and branch are part of the file name, which is what keeps services with the same
  // store database apart.
  EXPECT_EQ(kept.rfind(session.env.LogsPath + "InfinityAccepted-01-001-", 0), 0u) << kept;
  // INV003 is remembered for the other service only, so marking for branch 001 has no whole line
  // that names it.
  ASSERT_TRUE(as_other_service([&] { return RememberAcceptedTriggers(session, {id("INV003")}); }));
  ASSERT_TRUE(RememberAcceptedTriggers(session, {id("INV001"), id("INV002")}));
  // Written without a line end, as a broken write would leave it. The temporary stream closes at
  // the end of this statement, so the text is on disk before the next call reads it.
  std::ofstream(kept, std::ios::app) << id("INV003");  // a line cut short
  EXPECT_TRUE(MarkAcceptedTriggersDone(session));
  EXPECT_EQ(TriggerState("INV001"), "9|Successfully Processed!");
  EXPECT_EQ(TriggerState("INV002"), "5|failed");
  // The trigger was named in the other service's file and in the cut line, and neither may count
  // here.
  EXPECT_EQ(TriggerState("INV003"), "0|");
  EXPECT_FALSE(std::filesystem::exists(kept));
  // Handling one service's file must not remove another's, or that service would lose its record
  // of what was accepted.
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(BatchRunTest, NoPendingTriggersMakesNoCall) {
  Run();
  EXPECT_TRUE(platform.Requests().empty());
  EXPECT_TRUE(ui.Logged("store1.db - No Trigger Records To Process"));
}

TEST_F(BatchRunTest, RejectedBatchIsLoggedOnceAndTheNextCycleTakesTheNextBatch) {
  // Eleven sales, from 08:01 to 08:11, are one more than a batch takes, so INV011 has to wait.
  for (int i = 1; i <= 11; ++i) {
    AddCashSale("INV" + PadLeft(IntToStr(i), '0', 3), "08:" + PadLeft(IntToStr(i), '0', 2) + ":00");
  }
  platform.status = 404;
  platform.body = R"({"status":"404","errorMessage":"Unknown partner"})";
  Run();
  const std::string reason =
      R"(Failed to Process Transaction Batch - Request failed: 404 {"status":"404","errorMessage":"Unknown partner"})";
  for (int i = 1; i <= 10; ++i) {
    // Every trigger of the batch gets the same reason, since the platform answers for the batch as
    // a whole.
    EXPECT_EQ(TriggerState("INV" + PadLeft(IntToStr(i), '0', 3)), "5|" + reason) << i;
  }
  EXPECT_EQ(TriggerState("INV011"), "0|");
  // One row for the failed send, not one for each of the ten triggers.
  EXPECT_EQ(LogRows(), "1");
  EXPECT_EQ(LogColumn("APIErrorMsg"),
            R"(Request failed: 404 {"status":"404","errorMessage":"Unknown partner"})");
  // The request is logged exactly as it was sent, while the password column holds only asterisks.
  EXPECT_EQ(LogColumn("APIRequestbody"), platform.Requests().at(0).body);
  EXPECT_EQ(LogColumn("APIResponse"), "");
  EXPECT_EQ(LogColumn("XPassword"), "********");
  EXPECT_EQ(LogColumn("APIEndpoint"), "Transaction Batch");
  // The log row names the last document of the batch, not the first.
  EXPECT_EQ(LogColumn("DocNo"), "INV010");
  EXPECT_EQ(LogColumn("LogDate"), ServerDate(session));
  EXPECT_EQ(LogColumn("XUsername"), "store1");

  platform.status = 200;
  // Triggers with status 5 are not picked up again, so this batch holds INV011 alone, and its
  // success adds no log row.
  Run();
  ASSERT_EQ(platform.Requests().size(), 2u);
  EXPECT_NE(platform.Requests()[1].body.find(R"("transactionId":"INV011")"), std::string::npos);
  EXPECT_EQ(platform.Requests()[1].body.find(R"("transactionId":"INV001")"), std::string::npos);
  EXPECT_EQ(TriggerState("INV011"), "9|Successfully Processed!");
  EXPECT_EQ(TriggerState("INV001").substr(0, 2), "5|");
  EXPECT_EQ(LogRows(), "1");
}

TEST_F(BatchRunTest, PlatformDownLeavesTheTransportReason) {
  struct DownCase {
    std::string name;
    bool hang;
    std::string reason;
  };
  // The first letter is left out of each fragment so that it matches in upper and lower case
  // alike.
  const std::vector<DownCase> cases = {{"refused", false, "onnect"},
                                       {"never answers", true, "imed out"}};
  int n = 0;
  for (const DownCase& c : cases) {
    const std::string doc_no = "DOWN" + IntToStr(++n);
    AddCashSale(doc_no, "08:0" + IntToStr(n) + ":00");
    platform.hang = c.hang;
    // Points the run at an address that refuses connections. The hanging case keeps the real
    // server, which takes the call but does not reply.
    if (!c.hang) SetParam("SYS", 211, testing::RefusingBaseURL());
    Run();
    const std::string state = TriggerState(doc_no);
    EXPECT_EQ(state.rfind("5|Failed to Process Transaction Batch - ", 0), 0u) << state;
    EXPECT_NE(state.find(c.reason), std::string::npos) << state;
    // Rows add up over the cases, so the count equals the case number: each failure logs once.
    EXPECT_EQ(LogRows(), IntToStr(n)) << c.name;
    // Puts the working address back for the next case; hang needs no reset, as each round sets it
    // anew.
    SetParam("SYS", 211, platform.BaseURL());
  }
}

TEST_F(BatchRunTest, PasswordNeverShowsAndPlatformTextIsStoredWhole) {
  // A platform that echoes the password, quotes and accented text, far
  // beyond the message column.
  std::string body = std::string("{\"error\":\"bad X-PASSWORD ") + testing::kPlatformPassword +
                     " for O'Brien\",\"detail\":\"";
  // 1200 letters of two bytes each make 2400 bytes, well past the width of ReturnMsg, and make a
  // cut in the middle of a letter possible.
  for (int i = 0; i < 1200; ++i) body += "\xc3\xa9";
  body += "\"}";
  platform.status = 500;
  platform.body = body;
  AddCashSale("INV001", "08:00:00");
  Run();
  const std::string message = Scalar("SELECT [ReturnMsg] FROM SvrHQTrig WHERE [DocNo] = 'INV001'");
  EXPECT_EQ(message.find(testing::kPlatformPassword), std::string::npos);
  EXPECT_NE(message.find("bad X-PASSWORD ******** for O'Brien"), std::string::npos) << message;
  // Cutting at 1024 takes nothing off, so the message fits its column.
  EXPECT_EQ(Utf8Left(message, 1024), message);
  EXPECT_EQ(Utf8Left(message, 1023).size() + 2, message.size());  // ends on a whole "é"
  const std::string error = LogColumn("APIErrorMsg");
  EXPECT_EQ(error.find(testing::kPlatformPassword), std::string::npos);
  // The log column keeps the full text: the prefix and the body, with the password replaced by
  // eight asterisks, which is why its length is taken off and 8 added.
  EXPECT_EQ(error.size(), std::string("Request failed: 500 ").size() + body.size() -
                              std::string(testing::kPlatformPassword).size() + 8);
  for (const std::string& line : ui.log) {
    EXPECT_EQ(line.find(testing::kPlatformPassword), std::string::npos) << line;
  }
  for (const std::string& box : ui.boxes) {
    EXPECT_EQ(box.find(testing::kPlatformPassword), std::string::npos) << box;
  }
}

// Addresses in a store's SYS 211 that point at this machine's files or
// services: nothing of the target reaches the log table, a trigger's message
// or the log, and nothing is connected to.
TEST_F(BatchRunTest, AddressOfAFileOrAnotherServiceIsRefusedAndReadsNothing) {
  const std::string file = dir.File("MSHelp16.cnf");
  const std::string marker = "MARKER-Pswd-of-Common-91d3";
  std::ofstream(file) << "[Common]\nPswd=" << marker << "\n";
  testing::IdleListener listener;
  const std::string local = "127.0.0.1:" + IntToStr(listener.Port());
  struct RefusedCase {
    std::string address;
    std::string scheme;
  };
  const std::vector<RefusedCase> cases = {{"file://" + file + "?", "file"},
                                          {"file://" + file + "#", "file"},
                                          {"gopher://" + local + "/_SET%20owned%201", "gopher"},
                                          {"dict://" + local + "/info", "dict"},
                                          {"ftp://" + local + "/", "ftp"}};
  int n = 0;
  for (const RefusedCase& c : cases) {
    const std::string doc_no = "INV00" + IntToStr(++n);
    AddCashSale(doc_no, "08:0" + IntToStr(n) + ":00");
    SetParam("SYS", 211, c.address);
    Run();
    const std::string refusal = "Infinity platform address SYS 211 \"" + c.address +
                                "\" refused: scheme \"" + c.scheme +
                                "\" is not allowed (only https, and http to a loopback address)";
    EXPECT_EQ(TriggerState(doc_no), "5|Failed to Process Transaction Batch - " + refusal);
    EXPECT_EQ(Scalar("SELECT [APIErrorMsg] FROM SysInfinityLogs WHERE [DocNo] = " +
                     QuotedStr(doc_no)),
              refusal);
    EXPECT_EQ(Scalar("SELECT [APIResponse] FROM SysInfinityLogs WHERE [DocNo] = " +
                     QuotedStr(doc_no)),
              "");
    EXPECT_FALSE(listener.Connected()) << c.address;
  }
  EXPECT_EQ(LogRows(), IntToStr(n));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SysInfinityLogs WHERE [APIRequestbody] LIKE '%MARKER%' "
                   "OR [APIResponse] LIKE '%MARKER%' OR [APIErrorMsg] LIKE '%MARKER%' OR "
                   "[BaseURL] LIKE '%MARKER%'"),
            "0");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [ReturnMsg] LIKE '%MARKER%'"), "0");
  EXPECT_FALSE(AnyLineHolds(marker));
  EXPECT_TRUE(platform.Requests().empty());
}

// A 5 MB answer of the platform: the batch fails and what is kept of the
// answer is a cleaned excerpt of its start, a few KB at most.
TEST_F(BatchRunTest, OversizedAnswerFailsTheBatchAndOnlyAnExcerptIsKept) {
  platform.body = std::string("{\"echo\":\"") + testing::kPlatformPassword + "\r\n\x1b]0;\xfe";
  platform.reply_bytes = 5 * 1024 * 1024;
  AddCashSale("INV001", "08:00:00");
  Run();
  const std::string head = "Request failed: 200 reply larger than 1048576 bytes, cut off: "
                           "{\"echo\":\"********\\r\\n\\x1B]0;\\xFExxx";
  const std::string message = Scalar("SELECT [ReturnMsg] FROM SvrHQTrig WHERE [DocNo] = 'INV001'");
  EXPECT_EQ(TriggerState("INV001").rfind("5|Failed to Process Transaction Batch - " + head, 0), 0u)
      << message.substr(0, 200);
  EXPECT_LE(message.size(), 1024u);
  const std::string error = LogColumn("APIErrorMsg");
  EXPECT_EQ(error.rfind(head, 0), 0u) << error.substr(0, 200);
  EXPECT_LT(error.size(), 1200u);
  EXPECT_EQ(error.substr(error.size() - 24), " ...[cut: 1048576 bytes]");
  EXPECT_EQ(LogColumn("APIResponse"), "");
}

// The head office pins the platform in its configuration: a store whose
// SYS 211 names another host sends nothing.
TEST_F(BatchRunTest, AllowedHostsOfTheConfigurationRefuseAnotherHost) {
  const std::string config = dir.File("MSHelp16.cnf");
  std::ofstream(config) << "[Common]\nHost=x\n[Infinity]\n"
                           "AllowedHosts= rewards.example.com , ,backup.example.com ; ours\n";
  testing::RecordingOperator config_ui;
  Session reader{config_ui, clock};
  ASSERT_TRUE(ReadConfigFile(reader, config));
  EXPECT_EQ(reader.env.Infinity.AllowedHosts,
            (std::vector<std::string>{"rewards.example.com", "backup.example.com"}));
  session.env.Infinity = reader.env.Infinity;
  AddCashSale("INV001", "08:00:00");
  Run();
  EXPECT_TRUE(platform.Requests().empty());
  EXPECT_EQ(TriggerState("INV001"),
            "5|Failed to Process Transaction Batch - Infinity platform address SYS 211 \"" +
                platform.BaseURL() +
                "\" refused: host \"127.0.0.1\" is not in [Infinity] "
                "AllowedHosts=rewards.example.com,backup.example.com");
  EXPECT_EQ(LogRows(), "1");

  session.env.Infinity.AllowedHosts.push_back("127.0.0.1");
  AddCashSale("INV002", "08:01:00");
  Run();
  EXPECT_EQ(platform.Requests().size(), 1u);
  EXPECT_EQ(TriggerState("INV002"), "9|Successfully Processed!");
}

// A user name holding a line break would add a header line of its own.
TEST_F(BatchRunTest, HeaderValueWithALineBreakIsRefusedWithoutARequest) {
  SetParam("SYS", 212, "store1\r\nX-Forwarded-For: 10.0.0.1");
  AddCashSale("INV001", "08:00:00");
  Run();
  EXPECT_TRUE(platform.Requests().empty());
  EXPECT_EQ(TriggerState("INV001"),
            "5|Failed to Process Transaction Batch - Infinity platform header X-USERNAME "
            "(SYS 212) refused: it holds a control character");
}

TEST_F(BatchRunTest, DocumentWithoutLinesFailsTheBatchWithoutACall) {
  // INV001 is complete and could be sent by itself; it fails because the payload is built for the
  // whole batch or not at all.
  AddCashSale("INV001", "08:00:00");
  AddHeader("INV002", "POSCSH", {{"TotalIncl", "10"}});
  AddTrigger("INV002", "POSCSH", "08:01:00");
  Run();
  EXPECT_TRUE(platform.Requests().empty());
  // The message ends without a reason because no request was made, and for the same cause no log
  // row is written.
  EXPECT_EQ(TriggerState("INV001"), "5|Failed to Process Transaction Batch");
  EXPECT_EQ(TriggerState("INV002"), "5|Failed to Process Transaction Batch");
  EXPECT_EQ(LogRows(), "0");
}

TEST_F(BatchRunTest, StopDuringThePauseEndsItAndSendsNothing) {
  AddCashSale("INV001", "08:00:00");
  settings.second_ms = 10;  // a pause of 300 ms, in three waits
  // The stop flag is set during the second wait, so the third must not happen.
  ui.on_wait = [this] {
    if (ui.waits.size() == 2) fields.lStopProcesses = true;
  };
  Run();
  EXPECT_EQ(ui.waits.size(), 2u);
  EXPECT_TRUE(platform.Requests().empty());
  // The trigger stays waiting with no message, so the next run takes it like any other.
  EXPECT_EQ(TriggerState("INV001"), "0|");
  EXPECT_TRUE(ui.Logged("Infinity Rewards batch left for the next run: the server is stopping"));
}

// "Today" is the database's day.
TEST_F(BatchRunTest, MissingTriggersOfTodayAreSeeded) {
  const std::string today = ServerDate(session);
  AddHeader("INV001", "POSCSH", {{"UField4", " 6001234 -01"}, {"TranDate", today}});
  AddHeader("INV002", "POSART", {{"TillNo", "T2"}, {"TranDate", today}});
  AddHeader("INV003", "POSCSH", {{"TranDate", ServerDate(session, -1)}});  // another day
  AddHeader("INV004", "DEBPMT", {{"TranDate", today}});                   // not a sale
  AddTrigger("INV002", "POSART", "07:00:00");
  // There is no row filter, which works because INV002's trigger is still the only one. Its date
  // must be today for it to count as one of today's triggers.
  Exec("UPDATE SvrHQTrig SET [Status] = '9', [CreateDate] = " + QuotedStr(today));  // already sent
  platform.status = 500;
  Run();
  // One is the trigger of INV002 and the other is the seeded one of INV001; INV003 and INV004 add
  // nothing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [TxTp] = 'POSINF'"), "2");
  // The seeded trigger takes the card from UField4 in its trimmed form, without the part from the
  // dash on.
  EXPECT_EQ(Scalar("SELECT [StockCode] FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "6001234");
  // The trigger's own type is POSINF, so the document type is carried in Text1.
  EXPECT_EQ(Scalar("SELECT [Text1] FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "POSCSH");
  EXPECT_EQ(Scalar("SELECT [CreateTime] FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "08:04:09");
  EXPECT_EQ(Scalar("SELECT [CreateUser] FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "SYSTEM");
  EXPECT_TRUE(ui.Logged("Verifying Infinity Rewards Trigger Records..."));
  // The time and the service of the check are kept together, and the next run uses both to decide
  // whether to check again.
  EXPECT_EQ(fields.InfinityVerifyTime, "08:04:09");
  EXPECT_EQ(fields.InfinityVerifyService, "01/001");
}

// A card number wider than the trigger's card column is left to the document:
// the trigger is seeded without it, and the batch reads the whole number from
// the document as it does for any trigger without a card.
TEST_F(BatchRunTest, CardWiderThanTheTriggerColumnIsTakenFromTheDocument) {
  // Forty digits do not fit the trigger's StockCode column; a shortened number would be a wrong
  // card, so the column stays blank.
  const std::string card(40, '7');
  const std::string today = ServerDate(session);
  AddHeader("INV001", "POSCSH",
            {{"UField4", card + "-01"}, {"TranDate", today}, {"TotalIncl", "115"},
             {"TotalVAT", "15"}, {"Cash", "115"}});
  AddLine("INV001", "POSCSH", 1, "K1", {{"LineTotalIncl", "115"}, {"LineVAT", "15"}, {"VATRate", "15"}});
  Run();
  EXPECT_EQ(Scalar("SELECT [StockCode] FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "");
  EXPECT_EQ(TriggerState("INV001"), "9|Successfully Processed!");
  ASSERT_EQ(platform.Requests().size(), 1u);
  // The closing quote is part of the search, so the number has to end after its fortieth digit.
  EXPECT_NE(platform.Requests()[0].body.find(R"("cardholderNumber":")" + card + "\""),
            std::string::npos)
      << platform.Requests()[0].body;
}

TEST_F(BatchRunTest, EqualCountsSeedNothingAndVerificationWaitsAnHour) {
  const std::string today = ServerDate(session);
  AddHeader("INV001", "POSCSH", {{"TranDate", today}});
  // Today then has one sale and one trigger. The check compares counts, 1 and 1, so INV001 is not
  // seeded although the trigger belongs to another document.
  AddTrigger("INV009", "POSCSH", "07:00:00");  // a trigger of another document
  Exec("UPDATE SvrHQTrig SET [Status] = '9', [CreateDate] = " + QuotedStr(today));
  Run();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [DocNo] = 'INV001'"), "0");

  // With no trigger left the counts differ, 1 against 0, so from here on a run that checks must
  // seed INV001 and a run that does not leaves the table empty.
  Exec("DELETE FROM SvrHQTrig");
  // The clock stands at 08:04:09, which makes the gap 3600 seconds; the check needs more than
  // that.
  fields.InfinityVerifyTime = "07:04:09";  // exactly an hour ago: not yet
  Run();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SvrHQTrig"), "0");
  // The remembered time holds only for the service it was taken for, so this run checks at once
  // even though the hour is not over.
  fields.InfinityVerifyService = "01/002";  // another service's check
  Run();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SvrHQTrig"), "1");
  Exec("DELETE FROM SvrHQTrig");
  // A gap of 3601 seconds is enough. The run before has set the service back to this one, so it is
  // the time alone that lets the check run.
  fields.InfinityVerifyTime = "07:04:08";  // more than an hour ago
  Run();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SvrHQTrig"), "1");
}

}  // namespace
}  // namespace halhq
