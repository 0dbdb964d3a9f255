#include "core/trigger_batch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using ::halhq::testing::SessionFixture;

// A trigger claimed by this server (claim 7654321) and one posting (a SvrTrig
// row) waiting in the batch.
class TriggerBatchTest : public ::testing::Test {
 protected:
  TriggerBatchTest() {
    f.Exec(
        "INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [ProcessMacID]) VALUES ('P', "
        "'01', '001', 'POSDSB', '7654321')");
    f.session.trig.TrigRecID = std::stoll(f.Scalar("SELECT MAX([RecID]) FROM SvrHQTrig"));
    f.session.trig.ClaimToken = 7654321;
    f.session.trig.TrigStatus = "1";
    f.session.trig.DoneMessage = "Branch [001] : 1/1 - [POSDSB] -  PO1...DONE";
  }

  void AddPosting(const std::string& table) {
    AddSQL(f.session.batch, "INSERT INTO " + table + " ([CO], [TxTp]) VALUES ('01', 'POSTED')",
           "NEW");
  }

  SessionFixture f;
};

TEST_F(TriggerBatchTest, PostingsAndDoneStatusCommitTogether) {
  AddPosting("SvrTrig");

  ASSERT_TRUE(ExecTriggerBatch(f.session, "[x] "));

  EXPECT_EQ(f.session.trig.TrigStatus, "9");
  EXPECT_TRUE(f.session.trig.StatusWritten);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig WHERE [TxTp] = 'POSTED'"), "1");
  EXPECT_EQ(f.Scalar("SELECT [Status] FROM SvrHQTrig"), "9");
  EXPECT_EQ(f.Scalar("SELECT [ReturnMsg] FROM SvrHQTrig"),
            "Branch [001] : 1/1 - [POSDSB] -  PO1...DONE");
  EXPECT_EQ(f.Scalar("SELECT [ProcessUser] FROM SvrHQTrig"), "HQSERVER");
}

TEST_F(TriggerBatchTest, RefusedBatchWritesNothingAndSaysWhy) {
  AddPosting("SvrTrig");
  AddSQL(f.session.batch, "INSERT INTO NoSuchTable ([CO]) VALUES ('01')", "");

  EXPECT_FALSE(ExecTriggerBatch(f.session,
                                "[pospay_Update_TillMaster] Error Updating POSTillMaster: "));

  EXPECT_EQ(f.session.trig.ReturnMsg,
            testing::InEngineWords(f.company(), "[pospay_Update_TillMaster] Error Updating "
                                                "POSTillMaster: no such table: NoSuchTable"));
  EXPECT_EQ(f.session.trig.TrigStatus, "1");
  // The claim is still held: an ordinary failure, whose status "2" the
  // dispatcher writes.
  EXPECT_FALSE(f.session.trig.ClaimLost);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig"), "0");
  EXPECT_EQ(f.Scalar("SELECT [Status] FROM SvrHQTrig"), "P");
  EXPECT_TRUE(f.session.batch.Empty(1));
}

// A handler's earlier commit (the rows its final batch must read back)
// renews the claim and leaves the trigger "P" for that final batch.
TEST_F(TriggerBatchTest, ClaimedBatchCommitsAndKeepsTheClaim) {
  AddPosting("SvrTrig");

  ASSERT_TRUE(ExecClaimedBatch(f.session, "[x] "));

  EXPECT_EQ(f.session.trig.TrigStatus, "1");
  EXPECT_FALSE(f.session.trig.StatusWritten);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig WHERE [TxTp] = 'POSTED'"), "1");
  EXPECT_EQ(f.Rows("SELECT [Status], [ProcessMacID], [ProcessTime] FROM SvrHQTrig"),
            "P 7654321 08:04:09");
}

// Without the server date the status statement cannot be built: the
// postings are not run either.
TEST_F(TriggerBatchTest, UnreadableServerDateRunsNothing) {
  AddPosting("SvrTrig");
  f.session.db.common.reset();

  EXPECT_FALSE(ExecTriggerBatch(f.session, "[x] "));

  EXPECT_TRUE(f.session.trig.ReturnMsg.starts_with("[AddTriggerDoneSQL] "))
      << f.session.trig.ReturnMsg;
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig"), "0");
  EXPECT_EQ(f.Scalar("SELECT [Status] FROM SvrHQTrig"), "P");
  EXPECT_TRUE(f.session.batch.Empty(1));
}

// The claim was freed as stale and maybe taken by another server while this
// one worked: its postings and its status must not commit, and the row keeps
// whatever its new owner (or the free) gave it.
struct LostClaimCase {
  const char* name;
  const char* status;
  const char* token;
};
void PrintTo(const LostClaimCase& c, std::ostream* os) { *os << c.name; }

class LostClaimTest : public TriggerBatchTest,
                      public ::testing::WithParamInterface<LostClaimCase> {};

TEST_P(LostClaimTest, PostingsRollBackAndTheRowIsLeftToItsOwner) {
  const LostClaimCase& c = GetParam();
  f.Exec("UPDATE SvrHQTrig SET [Status] = " + QuotedStr(c.status) +
         ", [ProcessMacID] = " + QuotedStr(c.token));
  AddPosting("SvrTrig");

  EXPECT_FALSE(ExecTriggerBatch(f.session, "[x] "));

  const std::string rec_id = IntToStr(f.session.trig.TrigRecID);
  EXPECT_TRUE(f.session.trig.ClaimLost);
  EXPECT_FALSE(f.session.trig.StatusWritten);
  EXPECT_EQ(f.session.trig.ReturnMsg,
            "[HQ-CLAIM-001] Claim Lost: SvrHQTrig " + rec_id +
                " is no longer held by claim 7654321; nothing was committed and the trigger "
                "is left to the server that holds it");
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig"), "0");
  EXPECT_EQ(f.Rows("SELECT [Status], [ProcessMacID], [ReturnMsg] FROM SvrHQTrig"),
            std::string(c.status) + " " + c.token + " ");
  EXPECT_TRUE(f.session.batch.Empty(1));
}

// The earlier commit of a handler is fenced the same way: a handler whose
// claim is gone commits nothing at all.
TEST_P(LostClaimTest, ClaimedBatchCommitsNothing) {
  const LostClaimCase& c = GetParam();
  f.Exec("UPDATE SvrHQTrig SET [Status] = " + QuotedStr(c.status) +
         ", [ProcessMacID] = " + QuotedStr(c.token));
  AddPosting("SvrTrig");

  EXPECT_FALSE(ExecClaimedBatch(f.session, "[x] "));

  EXPECT_TRUE(f.session.trig.ClaimLost);
  EXPECT_TRUE(f.session.trig.ReturnMsg.starts_with("[HQ-CLAIM-001] Claim Lost: "))
      << f.session.trig.ReturnMsg;
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig"), "0");
  EXPECT_EQ(f.Rows("SELECT [Status], [ProcessMacID] FROM SvrHQTrig"),
            std::string(c.status) + " " + c.token);
  EXPECT_TRUE(f.session.batch.Empty(1));
}

INSTANTIATE_TEST_SUITE_P(
    Claims, LostClaimTest,
    ::testing::Values(LostClaimCase{"TakenByAnotherServer", "P", "1111111"},
                      LostClaimCase{"FreedAndWaiting", "0", "7654321"},
                      LostClaimCase{"FinishedByAnotherServer", "9", "1111111"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace halhq
