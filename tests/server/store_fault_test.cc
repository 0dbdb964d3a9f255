// A store whose database refuses the work (its file full, or not writable)
// midway through a claim: the document that met the error goes back to
// waiting, never failed "2", the rest of the claim is released at once and
// the pass ends with the database's message; once the store takes work
// again the next passes post everything, each document once, and the books
// equal those of a run that never met the fault. One document per
// transaction and twenty (GroupCommit): a group that meets the error fails
// none of its members. The file limits are SQLite's (PRAGMA max_page_count,
// PRAGMA query_only on the server's own connection).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "context/login.h"
#include "core/data_modules.h"
#include "core/own_claims.h"
#include "core/sql_text.h"
#include "server/server_fixture.h"
#include "server/trigger_control.h"
#include "support/query_text.h"
#include "support/recording_operator.h"
#include "tools/demo/store_day_rows.h"
#include "tools/fault/ledger_fingerprint.h"

namespace halhq {
namespace {

using namespace std::chrono_literals;
using testing::ServerFixture;

class StoreFaultTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    SKIP_ON_TEST_SERVER("the file limits are SQLite's");
    today_ = f_.DatabaseToday();
    for (const char* file : {"clean.db", "full.db"}) {
      f_.CreateStore(file, "01", "001");
      demo::SeedStoreDay(f_.Db(file), "001", 2 * demo::StoreDayTurnLength(), today_);
    }
  }

  // A session logged in to store `file` as the server logs in, posting
  // GetParam() documents to a transaction.
  std::unique_ptr<Session> LogIn(const std::string& file) {
    auto s = std::make_unique<Session>(ui_, f_.clock);
    s->env.ExePath = f_.dir.File("home") + "/";
    s->env.Common = f_.CommonSettings();
    s->env.ServicePswd = testing::kServicePassword;
    s->env.MacID = "HQ1";
    s->env.GroupCommit = GetParam();
    s->db.reconnect_delays = {10ms};
    s->ctx.ServiceCO = s->ctx.CO = "01";
    s->ctx.ServiceBranch = s->ctx.Branch = "001";
    s->ctx.ServiceDBName = file;
    s->ctx.ServiceHost = "test";
    EXPECT_TRUE(ConnectDB_HAL(*s, f_.Settings(file))) << s->ErrorText;
    EXPECT_TRUE(sli_LogIn(*s)) << s->ErrorText;
    return s;
  }

  // Passes until nothing waits or stays claimed, none of them meeting a
  // store error.
  void PostAll(Session& s) {
    for (int pass = 0; pass < 10 && Count(s, "0") + Count(s, "P") > 0; ++pass) {
      hq_ClaimTriggers(s);
      EXPECT_FALSE(s.queue_pass.store_fault) << s.queue_pass.reason;
    }
    EXPECT_EQ(Count(s, "0") + Count(s, "P"), 0);
  }
  static long long Count(Session& s, const std::string& status) {
    return s.db.halcyon
        ->Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [Status] = " + QuotedStr(status))
        .AsInt(0, "N");
  }
  // The store's file may grow by `pages` pages more, on the server's own
  // connection (a limit SQLite keeps per connection).
  static void LimitFile(Session& s, int pages) {
    const long long now = s.db.halcyon->Query("PRAGMA page_count").AsInt(0, "page_count");
    s.db.halcyon->Execute("PRAGMA max_page_count = " + IntToStr(now + pages));
  }

  // Each trigger's status, and a failed one's message (a done one's names
  // its place in the claim, which differs once a pass ended early).
  std::string Triggers(const std::string& file) {
    return testing::RowsText(f_.Db(file),
                             "SELECT [RecID], [Status], CASE WHEN [Status] = '2' THEN [ReturnMsg] "
                             "ELSE '' END FROM SvrHQTrig ORDER BY [RecID]",
                             " ", "\n");
  }
  // The RecIDs that the run without the fault failed "2".
  std::string Failed(const std::string& file) {
    return testing::RowsText(f_.Db(file),
                             "SELECT [RecID] FROM SvrHQTrig WHERE [Status] = '2' ORDER BY [RecID]");
  }

  // Both stores' books and every trigger's outcome are the same.
  void ExpectSameAsClean() {
    EXPECT_EQ(fault::FingerprintDifferences(fault::TakeFingerprint(f_.Db("clean.db")),
                                            fault::TakeFingerprint(f_.Db("full.db"))),
              std::vector<std::string>{});
    EXPECT_EQ(Triggers("clean.db"), Triggers("full.db"));
    EXPECT_EQ(fault::LedgerProblems(f_.Db("full.db")), std::vector<std::string>{});
  }

  ServerFixture f_;
  testing::RecordingOperator ui_;
  LocalTime today_;
};

TEST_P(StoreFaultTest, FullFileEndsThePassAndTheNextPassesPostEverythingOnce) {
  PostAll(*LogIn("clean.db"));
  const std::string failed_clean = Failed("clean.db");

  auto s = LogIn("full.db");
  const long long day = Count(*s, "0");
  LimitFile(*s, 6);
  hq_ClaimTriggers(*s);

  EXPECT_TRUE(s->queue_pass.store_fault);
  EXPECT_FALSE(s->queue_pass.unreachable);
  EXPECT_EQ(s->queue_pass.reason, "database or disk is full");
  EXPECT_EQ(s->queue_pass.retried, 0);
  // Some documents posted before the file filled up; the one that met it and
  // the rest of the claim wait; nothing stays claimed; nothing failed that
  // the run without the fault did not fail too.
  const long long done = Count(*s, "9");
  EXPECT_GT(done, 0);
  EXPECT_GT(Count(*s, "0"), 0);
  EXPECT_EQ(Count(*s, "P"), 0);
  EXPECT_EQ(Count(*s, "0") + done + Count(*s, "2"), day);
  const std::string failed_so_far = Failed("full.db");
  EXPECT_EQ(failed_clean.rfind(failed_so_far, 0), 0u) << failed_so_far << " / " << failed_clean;
  EXPECT_TRUE(ui_.Logged("full.db - DATABASE ERROR: database or disk is full; the pass of "
                           "this store ends"));

  // The limit is lifted (or the connection was opened again without it).
  s->db.halcyon->Execute("PRAGMA max_page_count = 1073741823");
  PostAll(*s);
  ExpectSameAsClean();
}

// The store refuses every write from the third document of the claim on,
// the release of the claim too: its token stays among this server's own
// claims, and the next pass, once the store takes work, frees and posts
// them all.
TEST_P(StoreFaultTest, ReleaseRefusedTooIsFreedByTheNextPass) {
  PostAll(*LogIn("clean.db"));
  auto s = LogIn("full.db");
  std::filesystem::create_directories(f_.dir.File("home"));
  OwnClaims claims(f_.dir.File("home/" + std::string(kOwnClaimsFileName)));
  s->own_claims = &claims;
  const std::string key = OwnClaims::StoreKey("test", "full.db", "01", "001");
  TriggerHandlers handlers = DefaultTriggerHandlers();
  int documents = 0;
  const TriggerHandler post = handlers.sales;
  handlers.sales = [&](Session& session) {
    if (++documents == 3) session.db.halcyon->Execute("PRAGMA query_only = 1");
    return post(session);
  };
  hq_ClaimTriggers(*s, handlers);

  EXPECT_TRUE(s->queue_pass.store_fault);
  EXPECT_EQ(s->queue_pass.reason, "attempt to write a readonly database");
  EXPECT_GT(Count(*s, "P"), 0);
  EXPECT_EQ(claims.Tokens(key).size(), 1u);
  EXPECT_TRUE(ui_.Logged("full.db - its claimed triggers could not be sent back to waiting; "
                           "the next pass releases them"));

  s->db.halcyon->Execute("PRAGMA query_only = 0");
  PostAll(*s);
  EXPECT_EQ(Count(*s, "P"), 0);
  EXPECT_TRUE(claims.Tokens(key).empty());
  ExpectSameAsClean();
}

INSTANTIATE_TEST_SUITE_P(GroupCommit, StoreFaultTest, ::testing::Values(1, 20),
                         [](const ::testing::TestParamInfo<int>& group) {
                           return "PerTransaction" + std::to_string(group.param);
                         });

}  // namespace
}  // namespace halhq
