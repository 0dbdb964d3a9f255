// Two HQ servers on one store. A claim is freed for any server when it is
// fifteen minutes old or of an earlier day, even while its own server still
// works it; the other server then takes the triggers and posts them. The
// first server, reaching its commit afterwards, must post nothing: every
// trigger, sale or pick-up, is posted exactly once (counted in the ledgers).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "context/login.h"
#include "core/db/open.h"
#include "pos_fixture.h"
#include "support/query_text.h"

namespace halhq::testing {
namespace {

// A clock that stands still. Once armed, the first reading taken while its
// server has a posting batch under construction and no transaction open (a
// handler past its checks, before its commit) first runs the interruption.
class InterruptingClock : public Clock {
 public:
  explicit InterruptingClock(LocalTime t) : now_(t) {}
  LocalTime Now() const override {
    if (interruption_ && ready_()) {
      std::function<void()> run = std::move(interruption_);
      interruption_ = nullptr;
      run();
    }
    return now_;
  }
  void Arm(std::function<bool()> ready, std::function<void()> interruption) {
    ready_ = std::move(ready);
    interruption_ = std::move(interruption);
  }

 private:
  LocalTime now_;
  std::function<bool()> ready_;
  mutable std::function<void()> interruption_;
};

// One HQ server: its own window, clock, connections and log-in on the
// fixture's store, branch 001.
struct Server {
  Server(PosFixture& f, LocalTime at) : clock(at), session(ui, clock) {
    session.env = f.session.env;
    session.ctx.ServiceCO = "01";
    session.ctx.ServiceBranch = "001";
    session.ctx.CO = "01";
    session.ctx.Branch = "001";
    session.ctx.ServiceDBName = "Store01";
    session.db.common = db::OpenConnection(f.common_settings, clock);
    session.db.halcyon = db::OpenConnection(f.company_settings, clock);
    logged_in = sli_LogIn(session);
  }
  long long ClaimLostLines() const {
    long long n = 0;
    for (const std::string& line : ui.log) n += line.find("[HQ-CLAIM-001] ") != std::string::npos;
    return n;
  }

  RecordingOperator ui;
  InterruptingClock clock;
  Session session;
  bool logged_in = false;
};

struct TakeOverCase {
  const char* name;
  LocalTime a_time;  // server A claims
  LocalTime b_time;  // server B frees A's claim and takes the triggers
  // The test server keeps its own date, so a claim made "before midnight" is
  // dated back to the day before the database's date; on SQLite the clocks
  // already give it that date.
  bool claim_of_the_day_before;
};
void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }

class TwoServersTest : public ::testing::TestWithParam<TakeOverCase> {
 protected:
  // Pick-up of till 01, cash-up `cashup_no` at `time`, and its trigger.
  void AddPickup(const std::string& cashup_no, const std::string& time, const std::string& cash,
                 const std::string& cards) {
    f.Exec(demo::InsertRow("POSTillPickups",
                           {{"CO", "01"}, {"Branch", "001"}, {"TillNo", "01"},
                            {"CashupNo", cashup_no}, {"PickupDate", "2025/03/02"},
                            {"PickupTime", time}, {"Cash", cash}, {"Cheques", "0"},
                            {"CreditCards", cards}, {"Vouchers", "0"}, {"Wallets", "0"},
                            {"Transfers", "0"}, {"TenderAmount1", "0"}, {"TenderAmount2", "0"},
                            {"TenderAmount3", "0"}, {"TenderAmount4", "0"}}));
    f.Exec(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                         {"TxTp", "POSPUP"}, {"Account", "01"},
                                         {"StockCode", cashup_no}, {"Text1", "2025/03/02"},
                                         {"Text2", time}}));
  }

  PosFixture f;
};

TEST_P(TwoServersTest, EveryTriggerIsPostedOnce) {
  const TakeOverCase& c = GetParam();
  f.SetParam("BRANCH", 17, "99");
  f.Exec("UPDATE POSTillMaster SET [PickUps] = 0 WHERE [Branch] = '001' AND [TillNo] = '01'");
  f.Exec("UPDATE POSCOFTillMst SET [CASH] = 0, [CreditCards] = 0 WHERE [Branch] = '001'");
  // A sale first: server A is past its "already posted" check when B takes over.
  f.AddDocument(CashSale("INV1", {{"BREAD700", 2, 17.99}}));
  AddPickup("7", "10:30:00", "500", "200");
  f.AddDocument(CashSale("INV2", {{"MILK2L", 1, 30}}));
  AddPickup("8", "11:00:00", "250", "0");

  Server a(f, c.a_time);
  Server b(f, c.b_time);
  ASSERT_TRUE(a.logged_in) << a.session.ErrorText;
  ASSERT_TRUE(b.logged_in) << b.session.ErrorText;
  TriggerHandlers handlers = DefaultTriggerHandlers();
  const TriggerHandler sales = handlers.sales;
  bool armed = false;
  handlers.sales = [&](Session& s) {
    if (!armed) {
      armed = true;
      a.clock.Arm(
          [&] { return !a.session.batch.Empty(1) && !a.session.db.halcyon->InTransaction(); },
          [&] {
            if (c.claim_of_the_day_before) {
              b.session.db.halcyon->Execute("UPDATE SvrHQTrig SET [ProcessDate] = " +
                                            QuotedStr(ServerDate(b.session, -1)) +
                                            " WHERE [Status] = 'P'");
            }
            hq_ClaimTriggers(b.session, DefaultTriggerHandlers());
          });
    }
    return sales(s);
  };

  hq_ClaimTriggers(a.session, handlers);

  ASSERT_TRUE(armed);
  const std::string b_token = IntToStr(b.session.trig.ClaimToken);
  EXPECT_EQ(RowsText(f.company(), "SELECT [Status], [ProcessMacID] FROM SvrHQTrig ORDER BY [RecID]"),
            "9 " + b_token + ",9 " + b_token + ",9 " + b_token + ",9 " + b_token);
  EXPECT_EQ(RowsText(f.company(), "SELECT [DocNo], [TxTp], [Amount] FROM DEBTxan "
                                  "ORDER BY [DocNo], [TxTp]"),
            "INV1 POSCSH 35.98,INV1 POSPMC 35.98,INV2 POSCSH 30,INV2 POSPMC 30");
  EXPECT_EQ(RowsText(f.company(), "SELECT [StockCode], COUNT(*) FROM STKTxan "
                                  "GROUP BY [StockCode] ORDER BY [StockCode]"),
            "BREAD700 1,MILK2L 1");
  EXPECT_DOUBLE_EQ(f.Number("SELECT [PickUps] FROM POSTillMaster WHERE [Branch] = '001' AND "
                            "[TillNo] = '01'"),
                   950);
  EXPECT_EQ(RowsText(f.company(), "SELECT [CASH], [CreditCards] FROM POSCOFTillMst WHERE "
                                  "[Branch] = '001' AND [COFTillNo] = '99'"),
            "750 200");
  // Server A says, for each of its four triggers, that it left it to B.
  EXPECT_EQ(a.ClaimLostLines(), 4);
  EXPECT_TRUE(a.ui.Logged("[HQ-CLAIM-001] Claim Lost: SvrHQTrig 1 is no longer held by claim " +
                          IntToStr(a.session.trig.ClaimToken) +
                          "; nothing was committed and the trigger is left to the server that "
                          "holds it"));
  EXPECT_EQ(b.ClaimLostLines(), 0);
  EXPECT_TRUE(b.ui.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    TakeOvers, TwoServersTest,
    ::testing::Values(TakeOverCase{"AcrossMidnight", LocalTime{2025, 3, 1, 23, 59, 58},
                                   LocalTime{2025, 3, 2, 0, 0, 5}, true},
                      TakeOverCase{"AfterFifteenMinutes", LocalTime{2025, 3, 2, 10, 0, 0},
                                   LocalTime{2025, 3, 2, 10, 16, 0}, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace halhq::testing
