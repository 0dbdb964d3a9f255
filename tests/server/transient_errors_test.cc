// Self-healing of the trigger queue: a trigger whose handler met a transient
// database error (here: a row held by another writer past the wait) goes
// back to waiting with its attempt counted and posts at a later pass; the
// fifth such failure in a row fails it; a data error still fails at once.
// Claims left by this server's earlier runs are freed at its next claim, and
// the claim takes the oldest waiting triggers first. Runs on SQLite and on
// the T-SQL server.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include "core/data_modules.h"
#include "core/exec_sql.h"
#include "core/own_claims.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/trigger_status.h"
#include "server/transient_requeue.h"
#include "server/trigger_control.h"
#include "server/trigger_retry.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"
#include "support/test_server_restart.h"

namespace halhq {
namespace {

using namespace std::chrono_literals;
using testing::SessionFixture;

class TransientErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Session& s = f_.session;
    s.ctx.CO = "01";
    s.ctx.Branch = "001";
    s.ctx.ServiceDBName = "Store01";
    s.ctx.ServiceHost = "demo";
    s.env.MacID = "HQ1";
    // A second writer's lock fails a statement after one second.
    s.env.QueryTimeout = 1;
    s.db.reconnect_delays = reconnect_delays_;
    s.env.Common = f_.common_settings;
    ASSERT_TRUE(ConnectDB_Common(s)) << s.ErrorText;
    ASSERT_TRUE(ConnectDB_HAL(s, f_.company_settings)) << s.ErrorText;
    f_.Exec("INSERT INTO SvrTrig ([CO], [TxTp], [DocNo], [Text1]) VALUES ('01', 'LOCK', 'L', '')");
  }

  // Pick-ups that post one SvrTrig row and touch the shared row 'L', with
  // their status in the same batch; while `hold_` another connection keeps
  // row 'L' locked in an open transaction for the length of the handler.
  // `fail_data_` makes the batch fail on a missing table instead.
  TriggerHandlers Handlers() {
    TriggerHandlers handlers;
    handlers.pickup = [this](Session& session) {
      if (before_post_) before_post_(session.trig.TrigRecID);
      std::unique_ptr<db::Connection> holder;
      if (hold_) {
        holder = f_.OpenCompany();
        holder->Begin();
        holder->Execute("UPDATE SvrTrig SET [Text1] = 'held' WHERE [DocNo] = 'L'");
      }
      AddSQL(session.batch, "UPDATE SvrTrig SET [Text1] = 'posted' WHERE [DocNo] = 'L'", "NEW");
      AddSQL(session.batch,
             std::string("INSERT INTO ") + (fail_data_ ? "NoSuchTable" : "SvrTrig") +
                 " ([CO], [TxTp], [DocNo]) VALUES ('01', 'DONE', " +
                 QuotedStr(IntToStr(session.trig.TrigRecID)) + ")",
             "");
      bool ok = AddTriggerDoneSQL(session) && hal_ExecSQL(session, 1);
      if (holder) holder->Rollback();
      if (!ok) {
        session.trig.ReturnMsg = "Pick-up not posted: " + session.ErrorText + session.trig.ReturnMsg;
        return false;
      }
      session.trig.TrigStatus = "9";
      return true;
    };
    return handlers;
  }
  void AddPickups(int n) {
    for (int i = 0; i < n; ++i) {
      f_.Exec("INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp]) VALUES ('0', '01', '001', "
              "'POSPUP')");
    }
  }
  void Pass() { hq_ClaimTriggers(f_.session, Handlers()); }
  std::string Trigger(const std::string& column, int rec_id = 1) {
    return f_.Scalar("SELECT [" + column + "] FROM SvrHQTrig WHERE [RecID] = " + IntToStr(rec_id));
  }
  std::string Posted() { return f_.Scalar("SELECT COUNT(*) FROM SvrTrig WHERE [TxTp] = 'DONE'"); }
  // Trigger 1's message begins with `prefix`.
  void ExpectMessage(const std::string& prefix) {
    const std::string message = Trigger("ReturnMsg");
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
  }

  db::ReconnectDelays reconnect_delays_{10ms, 10ms};
  SessionFixture f_;
  bool hold_ = false;
  bool fail_data_ = false;
  std::function<void(long long rec_id)> before_post_;  // runs first in every pick-up
};

TEST_F(TransientErrorTest, LockedRowSendsTheTriggerBackToWaitThenItPosts) {
  AddPickups(1);
  hold_ = true;
  Pass();
  EXPECT_EQ(Trigger("Status"), "0");
  ExpectMessage("[HQ-RETRY-001] Transient database error, will be retried (attempt 1 of 5): "
                "Pick-up not posted: ");
  EXPECT_EQ(Posted(), "0");
  EXPECT_EQ(f_.session.queue_pass.retried, 1);
  EXPECT_EQ(f_.Rows("SELECT [TrigRecID], [OldStatus], [NewStatus], [RetryUser], [RetryMacID] "
                    "FROM SvrHQTrigAudit"),
            "1 P 0 HQSERVER HQ1");
  hold_ = false;
  Pass();
  EXPECT_EQ(Trigger("Status"), "9");
  EXPECT_EQ(Posted(), "1");
  EXPECT_EQ(f_.Scalar("SELECT [Text1] FROM SvrTrig WHERE [DocNo] = 'L'"), "posted");
}

TEST_F(TransientErrorTest, FifthTransientFailureInARowFailsAndAnOperatorRetryStartsAgain) {
  AddPickups(1);
  hold_ = true;
  for (int pass = 1; pass <= 4; ++pass) {
    Pass();
    ASSERT_EQ(Trigger("Status"), "0") << "pass " << pass;
    EXPECT_NE(Trigger("ReturnMsg").find("(attempt " + IntToStr(pass) + " of 5)"),
              std::string::npos);
  }
  Pass();
  EXPECT_EQ(Trigger("Status"), "2");
  ExpectMessage("[HQ-RETRY-002] Failed after 5 transient database errors in a row: Pick-up not "
                "posted: ");
  EXPECT_EQ(Posted(), "0");

  // The operator sends it back: the count starts again from one.
  std::vector<FailedTrigger> found = FindFailedTriggers(f_.company(), {"01", "001", "", "", 0});
  int retried = 0;
  std::string error;
  ASSERT_TRUE(RetryFailedTriggers(f_.company(), found, {"jane", "2025/03/02", "09:00:00", "PC"},
                                  &retried, &error))
      << error;
  Pass();
  EXPECT_EQ(Trigger("Status"), "0");
  EXPECT_NE(Trigger("ReturnMsg").find("(attempt 1 of 5)"), std::string::npos);
  hold_ = false;
  Pass();
  EXPECT_EQ(Trigger("Status"), "9");
  EXPECT_EQ(Posted(), "1");
}

TEST_F(TransientErrorTest, DataErrorStillFailsAtOnce) {
  AddPickups(1);
  fail_data_ = true;
  Pass();
  EXPECT_EQ(Trigger("Status"), "2");
  ExpectMessage("Pick-up not posted: ");
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrHQTrigAudit"), "0");
  EXPECT_EQ(f_.session.queue_pass.retried, 0);
}

// Waiting rows sent back after an earlier claim carry that claim's date; new
// rows from the tills carry none. The claim must still take the lowest
// RecIDs first, whatever order an index hands the rows out in.
TEST_F(TransientErrorTest, ClaimTakesTheOldestWaitingTriggersFirst) {
  AddPickups(250);
  f_.Exec("UPDATE SvrHQTrig SET [ProcessDate] = '2025/03/02', [ProcessTime] = '08:00:00' WHERE "
          "[RecID] <= 60");
  Pass();
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] = '9' AND [RecID] <= 200"),
            "200");
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] = '0'"), "50");
}

class OwnClaimsTest : public TransientErrorTest {
 protected:
  void SetUp() override {
    TransientErrorTest::SetUp();
    path_ = f_.dir.File("halHQServer.claims");
    claims_ = std::make_unique<OwnClaims>(path_);
    f_.session.own_claims = claims_.get();
    key_ = OwnClaims::StoreKey("demo", "Store01", "01", "001");
  }
  std::string path_;
  std::unique_ptr<OwnClaims> claims_;
  std::string key_;
};

// A run killed while it held claims left them "P" under its token, fresh by
// the clock. The next run of the same server frees them at once; another
// server's fresh claim keeps its fifteen minutes.
TEST_F(OwnClaimsTest, ClaimsOfAnEarlierRunAreFreedAtTheNextClaim) {
  AddPickups(4);
  std::string error;
  ASSERT_TRUE(claims_->Add(key_, 2222222, &error)) << error;
  // Claimed a few seconds ago by the database's day (the T-SQL server's own).
  const std::string claimed = "UPDATE SvrHQTrig SET [Status] = 'P', [ProcessDate] = " +
                              QuotedStr(ServerDate(f_.session)) + ", [ProcessTime] = '08:04:00', ";
  f_.Exec(claimed + "[ProcessMacID] = '2222222' WHERE [RecID] <= 3");
  f_.Exec(claimed + "[ProcessMacID] = '3333333' WHERE [RecID] = 4");
  // The process starts again: the tokens are read back from its home folder.
  claims_ = std::make_unique<OwnClaims>(path_);
  f_.session.own_claims = claims_.get();
  EXPECT_EQ(claims_->Tokens(key_), std::vector<long long>{2222222});

  Pass();
  EXPECT_EQ(f_.session.queue_pass.released, 3);
  EXPECT_TRUE(f_.ui.Logged("Store01 - Released 3 claimed triggers of this server's earlier runs"));
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] = '9'"), "3");
  EXPECT_EQ(Trigger("Status", 4), "P");
  EXPECT_EQ(Posted(), "3");
  // Nothing of this server is left claimed, so no token is left either.
  EXPECT_TRUE(claims_->Tokens(key_).empty());
  EXPECT_TRUE(OwnClaims(path_).Tokens(key_).empty());
}

// The T-SQL server stopped in the middle of a claim of 150 triggers and
// started again. Runs only when HALHQ_TSQL_START names the server's start
// script (scripts/test-odbc sets it for this suite alone, after the others:
// stopping the server would break any other suite's connections), and
// leaves the server started.
class OutageTest : public OwnClaimsTest {
 protected:
  void SetUp() override {
    start_ = testing::TestServerStartScript();
    if (start_.empty()) {
      GTEST_SKIP() << "Needs the T-SQL server and its start script in HALHQ_TSQL_START";
    }
    reconnect_delays_ = db::DefaultReconnectDelays();
    OwnClaimsTest::SetUp();
    AddPickups(150);
  }
  void TearDown() override {
    if (restart_.joinable()) restart_.join();
    // What the server said, less the progress lines, to see why.
    if (HasFailure()) {
      for (const std::string& line : f_.ui.log) {
        if (line.find("...DONE") == std::string::npos && line.find(" - [POSPUP]") == std::string::npos) {
          std::cerr << line << "\n";
        }
      }
    }
  }
  // Before trigger `at` posts, the server stops; it starts again after
  // `away` (its start takes a few seconds more).
  void StopServerAt(long long at, std::chrono::milliseconds away) {
    before_post_ = [this, at, away](long long rec_id) {
      if (rec_id != at || stopped_) return;  // once
      stopped_ = true;
      ASSERT_EQ(testing::RunWithoutOurDescriptors(start_ + " --stop"), 0);
      restart_ = std::thread([this, away] {
        std::this_thread::sleep_for(away);
        testing::RunWithoutOurDescriptors(start_);
      });
    };
  }
  // Every trigger posted once and finished "9": none failed, none claimed.
  void ExpectEveryTriggerPostedOnce() {
    EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] = '9'"), "150");
    EXPECT_EQ(Posted(), "150");
    EXPECT_EQ(f_.Scalar("SELECT COUNT(DISTINCT [DocNo]) FROM SvrTrig WHERE [TxTp] = 'DONE'"),
              "150");
  }

  std::string start_;
  bool stopped_ = false;
  std::thread restart_;
};

TEST_F(OutageTest, ShortOutageIsBridgedByTheReconnect) {
  StopServerAt(40, std::chrono::milliseconds(0));
  Pass();
  restart_.join();
  EXPECT_FALSE(f_.session.queue_pass.unreachable);
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] IN ('2', 'P')"), "0");
  EXPECT_EQ(f_.Scalar("SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] = '9'"), "149");
  EXPECT_NE(Trigger("ReturnMsg", 40).find("[HQ-RETRY-001]"), std::string::npos)
      << Trigger("ReturnMsg", 40);
  Pass();
  ExpectEveryTriggerPostedOnce();
}

TEST_F(OutageTest, LongOutageEndsThePassAndTheNextPassReleasesAndPostsTheRest) {
  StopServerAt(40, std::chrono::milliseconds(25000));
  Pass();
  EXPECT_TRUE(f_.session.queue_pass.unreachable);
  EXPECT_TRUE(f_.ui.Logged("; its remaining claimed triggers are released when it can be reached "
                           "again"));
  restart_.join();
  before_post_ = nullptr;
  Pass();
  EXPECT_EQ(f_.session.queue_pass.released, 111);  // 40 .. 150
  ExpectEveryTriggerPostedOnce();
}

}  // namespace
}  // namespace halhq
