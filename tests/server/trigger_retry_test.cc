// Retry of failed triggers through halhq-status --retry and the library:
// "2" and "5" rows of the store go back to waiting with one audit row each;
// nothing else changes.
#include "server/trigger_retry.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/init_globals.h"
#include "server/health_fixture.h"
#include "server/status_command.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using testing::HealthFixture;

// The order by RecID matters: ExpectedQueue finds a row by its place in this result.
constexpr const char* kAllRows =
    "SELECT [RecID], [Status], [ReturnMsg] FROM SvrHQTrig ORDER BY [RecID]";

// Every test starts from a freshly seeded store in which triggers 4, 5 and 9 are failed, and
// `before` holds the queue as seeded, taken before the test body runs.
class TriggerRetryTest : public ::testing::Test {
 protected:
  TriggerRetryTest() {
    f.AddService({"01", "001", "Main Street", "store1.db"});
    f.SeedEveryStatus("store1.db");
    before = Queue();
  }

  // Runs the command in-process with `answer` as its standard input; an empty answer is end of
  // input at the first read. `out` and `err` are replaced on each call, so a check sees the last
  // run only.
  int Status(std::vector<std::string> args, const std::string& answer = "") {
    args.insert(args.begin(), {"--config", f.WriteConfig()});
    std::istringstream in(answer);
    std::ostringstream o, e;
    int rc = RunStatusCommand(args, in, o, e, f.clock, nullptr);
    out = o.str();
    err = e.str();
    return rc;
  }

  std::vector<std::string> Queue() {
    return f.Rows("store1.db", kAllRows, {"RecID", "Status", "ReturnMsg"});
  }
  std::vector<std::string> Audit() {
    // RecID here is the audit table's own number, while TrigRecID points at the trigger.
    return f.Rows("store1.db",
                  "SELECT * FROM SvrHQTrigAudit ORDER BY [RecID]",
                  {"TrigRecID", "OldStatus", "NewStatus", "OldReturnMsg", "RetryUser",
                   "RetryDate", "RetryTime", "RetryMacID"});
  }
  // The queue as it stood, with the rows `retried` (RecIDs) back to waiting.
  std::vector<std::string> ExpectedQueue(const std::vector<int>& retried) {
    std::vector<std::string> rows = before;
    // RecIDs run from 1 without gaps in the seeded store, so trigger 4 is rows[3] and becomes
    // "4|0|": status 0 and an emptied message.
    for (int id : retried) rows[id - 1] = std::to_string(id) + "|0|";
    return rows;
  }
  // The old status and message must be those from before the retry, since the queue row loses
  // both. Date and time are literals that rely on the fixture's clock; user and computer name are
  // asked for at run time, as they are not fixed values.
  std::string AuditRow(int id, const std::string& status, const std::string& message) {
    RetryStamp s = OperatorStamp(f.clock);
    return std::to_string(id) + "|" + status + "|0|" + message + "|" + s.user +
           "|2025/03/02|08:04:09|" + ComputerName();
  }

  // Must stay ahead of `store1`, whose initializer calls it; members are built in the order
  // declared.
  HealthFixture f;
  const std::string store1 = f.DbName("store1.db");
  std::vector<std::string> before;
  std::string out, err;
};

TEST_F(TriggerRetryTest, RetriesFailedAndLoyaltyFailedWithAuditRows) {
  ASSERT_EQ(Status({"--retry", "Main Street", "--yes"}), kStatusHealthy) << err;
  EXPECT_EQ(Queue(), ExpectedQueue({4, 5, 9}));
  // The audit keeps the message as stored, line break included, whereas the printed list below
  // shows it on one line with a space.
  EXPECT_EQ(Audit(), (std::vector<std::string>{
                         AuditRow(4, "2", "[HQ-POSCSH-003] NO DocHeader\r\nRecord Found"),
                         AuditRow(5, "2", "[debpmt] no debtor"),
                         AuditRow(9, "5", "Failed to Process Transaction Batch")}));
  // The list goes by RecID, not by time of failure: trigger 5 failed a day before trigger 4 but
  // follows it. Trigger 5 has nothing between its type and "failed", which leaves four spaces
  // there.
  EXPECT_EQ(out,
            "01/001 Main Street [" + store1 + "]: 3 failed triggers match\n"
            "  RecID 4  status 2  POSCSH  INV003  failed 2025/03/02 08:01:10  [HQ-POSCSH-003] NO "
            "DocHeader Record Found\n"
            "  RecID 5  status 2  DEBPMT    failed 2025/03/01 17:05:00  [debpmt] no debtor\n"
            "  RecID 9  status 5  POSINF    failed 2025/03/02 07:00:00  Failed to Process "
            "Transaction Batch\n"
            "3 triggers sent back to waiting; 3 audit rows written to SvrHQTrigAudit.\n");
}

TEST_F(TriggerRetryTest, TypeSinceAndStoreNamesNarrowTheRetry) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> retried;
  };
  // The store is named in three ways: by its codes, by its database and by its name in lower case.
  // Since 2025/03/02 leaves out trigger 5, which failed on 03/01 at 17:05; since 2025/03/01 keeps
  // it, so the day given is itself included.
  const Case cases[] = {
      {{"--retry", "01/001", "--type", "POSCSH", "--yes"}, {4}},
      {{"--retry", store1, "--since", "2025/03/02", "--yes"}, {4, 9}},
      {{"--retry", "main street", "--type", "DEBPMT", "--since", "2025/03/01", "--yes"}, {5}},
  };
  for (const Case& c : cases) {
    // A new store for each case, because a retry leaves its rows waiting and the next case would
    // no longer find them. `before` still serves as the expected start, as both stores are seeded
    // alike.
    HealthFixture g;
    g.AddService({"01", "001", "Main Street", "store1.db"});
    g.SeedEveryStatus("store1.db");
    std::istringstream in;
    std::ostringstream o, e;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--config", g.WriteConfig()});
    ASSERT_EQ(RunStatusCommand(args, in, o, e, g.clock, nullptr), kStatusHealthy) << e.str();
    std::vector<std::string> expected = before;
    for (int id : c.retried) expected[id - 1] = std::to_string(id) + "|0|";
    EXPECT_EQ(g.Rows("store1.db", kAllRows, {"RecID", "Status", "ReturnMsg"}), expected)
        << c.args[1];
    EXPECT_EQ(g.Rows("store1.db", "SELECT [TrigRecID] FROM SvrHQTrigAudit ORDER BY [RecID]",
                     {"TrigRecID"})
                  .size(),
              c.retried.size());
  }
}

TEST_F(TriggerRetryTest, AsksFirstAndADeclineChangesNothing) {
  EXPECT_EQ(Status({"--retry", "Main Street"}, "n\n"), kStatusUnhealthy);
  // Question and outcome share a line because the answer typed is not echoed into the output. The
  // list of triggers comes first, hence a search instead of an exact match.
  EXPECT_NE(out.find("Send these 3 triggers back to waiting? [y/N] Nothing changed.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(Status({"--retry", "Main Street"}), kStatusUnhealthy);  // no answer at all
  EXPECT_EQ(Queue(), before);
  EXPECT_TRUE(Audit().empty());

  EXPECT_EQ(Status({"--retry", "Main Street"}, "y\n"), kStatusHealthy);
  EXPECT_EQ(Queue(), ExpectedQueue({4, 5, 9}));
  EXPECT_EQ(Audit().size(), 3u);

  // Nothing failed any more: nothing to ask, nothing written.
  EXPECT_EQ(Status({"--retry", "Main Street"}), kStatusHealthy);
  // The exact match also proves that no question was printed.
  EXPECT_EQ(out, "01/001 Main Street [" + store1 + "]: 0 failed triggers match\n");
  EXPECT_EQ(Audit().size(), 3u);
}

TEST_F(TriggerRetryTest, ATriggerThatChangedSinceItWasFoundIsLeftAlone) {
  db::Connection& conn = f.Db("store1.db");
  // The empty strings and the 0 narrow nothing, so all three failed triggers are found.
  std::vector<FailedTrigger> found = FindFailedTriggers(conn, {"01", "001", "", "", 0});
  ASSERT_EQ(found.size(), 3u);
  // Another operator retried trigger 4 and a cycle claimed it meanwhile.
  conn.Execute("UPDATE SvrHQTrig SET [Status] = 'P' WHERE [RecID] = 4");
  int retried = 0;
  std::string error;
  // `found` is stale for trigger 4 by now, so the retry has to go by the row's present status. A
  // row passed over is not an error: the call still succeeds and counts only the two it changed.
  ASSERT_TRUE(RetryFailedTriggers(conn, found, OperatorStamp(f.clock), &retried, &error)) << error;
  EXPECT_EQ(retried, 2);
  std::vector<std::string> expected = ExpectedQueue({5, 9});
  // Trigger 4 keeps its claim and its old message, and gets no audit row.
  expected[3] = "4|P|[HQ-POSCSH-003] NO DocHeader\r\nRecord Found";
  EXPECT_EQ(Queue(), expected);
  EXPECT_EQ(Audit().size(), 2u);
}

TEST_F(TriggerRetryTest, FailedListsWithoutChangingAnything) {
  ASSERT_EQ(Status({"--failed", "01/001"}), kStatusHealthy) << err;
  EXPECT_EQ(out,
            "01/001 Main Street [" + store1 + "]: 3 failed triggers\n"
            "  RecID 4  status 2  POSCSH  INV003  failed 2025/03/02 08:01:10  [HQ-POSCSH-003] NO "
            "DocHeader Record Found\n"
            "  RecID 5  status 2  DEBPMT    failed 2025/03/01 17:05:00  [debpmt] no debtor\n"
            "  RecID 9  status 5  POSINF    failed 2025/03/02 07:00:00  Failed to Process "
            "Transaction Batch\n");
  EXPECT_EQ(Queue(), before);
  EXPECT_TRUE(Audit().empty());
  // An unknown store is a usage error, unlike a store without matching triggers.
  EXPECT_EQ(Status({"--failed", "Nowhere"}), kStatusUsage);
  EXPECT_EQ(err, "halhq-status: no store named 'Nowhere'\n");
}

TEST_F(TriggerRetryTest, OneTriggerByItsNumber) {
  ASSERT_EQ(Status({"--retry", "Main Street", "--recid", "5", "--yes"}), kStatusHealthy) << err;
  EXPECT_EQ(Queue(), ExpectedQueue({5}));
  EXPECT_EQ(Audit(), std::vector<std::string>{AuditRow(5, "2", "[debpmt] no debtor")});
  EXPECT_EQ(out,
            "01/001 Main Street [" + store1 + "]: 1 failed trigger matches\n"
            "  RecID 5  status 2  DEBPMT    failed 2025/03/01 17:05:00  [debpmt] no debtor\n"
            "1 trigger sent back to waiting; 1 audit row written to SvrHQTrigAudit.\n");

  // Not failed (now waiting, done, another branch's) or not a number: nothing changes.
  struct Case {
    std::string recid;
    int rc;
    std::string err;
  };
  // Trigger 5 was sent back to waiting just above, so asking for it again is refused. A number
  // that is well formed but not retryable gives the unhealthy code; text that is no number, and 0,
  // give the usage code.
  const Case cases[] = {
      {"5", kStatusUnhealthy,
       "halhq-status: trigger 5 of 01/001 Main Street [" + store1 +
           "] is not a failed trigger of the store (or not of this type or date)\n"},
      {"6", kStatusUnhealthy,
       "halhq-status: trigger 6 of 01/001 Main Street [" + store1 +
           "] is not a failed trigger of the store (or not of this type or date)\n"},
      {"11", kStatusUnhealthy,
       "halhq-status: trigger 11 of 01/001 Main Street [" + store1 +
           "] is not a failed trigger of the store (or not of this type or date)\n"},
      {"x5", kStatusUsage, "halhq-status: --recid wants a trigger number, not 'x5'\n"},
      {"0", kStatusUsage, "halhq-status: --recid wants a trigger number, not '0'\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Status({"--retry", "Main Street", "--recid", c.recid, "--yes"}), c.rc) << c.recid;
    // Only the start of the error output is compared, so further text may follow the message.
    EXPECT_EQ(err.substr(0, c.err.size()), c.err);
  }
  EXPECT_EQ(Queue(), ExpectedQueue({5}));
  EXPECT_EQ(Audit().size(), 1u);
}

TEST_F(TriggerRetryTest, AFailedWriteRollsBackEverything) {
  db::Connection& conn = f.Db("store1.db");
  std::vector<FailedTrigger> found = FindFailedTriggers(conn, {"01", "001", "", "", 0});
  // Without its table the audit row cannot be written, which makes the retry fail.
  conn.Execute("DROP TABLE SvrHQTrigAudit");
  int retried = 0;
  std::string error;
  EXPECT_FALSE(RetryFailedTriggers(conn, found, OperatorStamp(f.clock), &retried, &error));
  EXPECT_EQ(retried, 0);
  EXPECT_EQ(error.rfind("SQL Error retrying SvrHQTrig: ", 0), 0u) << error;
  // A transaction left open would take in whatever the connection runs next.
  EXPECT_FALSE(conn.InTransaction());
  EXPECT_NE(error.find(testing::NoSuchTable(conn, "SvrHQTrigAudit")), std::string::npos) << error;
  // No trigger may go back to waiting without its audit row, so the status changes must be undone
  // too.
  EXPECT_EQ(Queue(), before);
}

}  // namespace
}  // namespace halhq
