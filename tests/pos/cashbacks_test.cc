/*
 * Checks how posting a cash-back trigger changes the totals of its till, and how failures are
 * reported. A test writes document CB1 to the database, posts it through the fixture, then
 * compares the returned status, the message and the till's row. Status "9" goes with a finished
 * trigger and "2" with a failed one. The till starts with 1000 cash and 300 on cards, so an
 * unchanged 1000 shows that nothing was posted.
 */
#include "pos/cashbacks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table_changes.h"
#include "till_event_fixture.h"

namespace halhq {
namespace {

using ::halhq::testing::InEngineWords;
using ::halhq::testing::EngineError;
using ::halhq::testing::TableChanges;
using ::halhq::testing::TillEventFixture;

class CashbacksTest : public ::testing::Test {
 protected:
  // Cash-back CB1 of till 01 (branch 001), dated `date`: 200 cash out, 200 on
  // the card; with its card payment unless `paid` is false.
  void AddCashback(const std::string& date, bool paid = true) {
    t.Exec(
        "INSERT INTO DOCHeader ([CO], [Branch], [SourceBranch], [TxTp], [DocNo], [TillNo], "
        "[TranDate], [Cash], [CreditCards]) VALUES ('01', '001', '001', 'POSCBK', 'CB1', '01', " +
        QuotedStr(date) + ", 200, 200)");
    // Without this row the header stands alone, which is what the missing-payment case needs.
    if (paid) {
      t.Exec(
          "INSERT INTO DOCPayments ([CO], [Branch], [SourceBranch], [TxTp], [DocNo], [TillNo], "
          "[PayCode], [Amount]) VALUES ('01', '001', '001', 'POSCBK', 'CB1', '01', 'CARD', 200)");
    }
  }

  // Only the type on the trigger varies; the stored rows keep POSCBK.
  std::string PostCashback(const std::string& tx_tp = "POSCBK") {
    return t.Post(tx_tp, {{"DocNo", "CB1"}});
  }

  TillEventFixture t;
};

// The 200 leaves the cash and joins the cards: 1000 - 200 = 800 and 300 + 200 = 500. Till 02 must
// stay at 0, since the document names till 01.
TEST_F(CashbacksTest, CashbackOfTodayMovesCashToCards) {
  AddCashback(t.Today());

  EXPECT_EQ(PostCashback(), "9");

  EXPECT_EQ(t.message, "Branch [001] : 1/1 - [POSCBK] -  CB1...DONE");
  EXPECT_DOUBLE_EQ(t.Till("Cash"), 800);
  EXPECT_DOUBLE_EQ(t.Till("CreditCards"), 500);
  EXPECT_EQ(t.f.Scalar("SELECT [DTODate] FROM POSTillMaster WHERE [TillNo] = '01'"), t.Today());
  EXPECT_DOUBLE_EQ(t.Till("Cash", "02"), 0);
}

// A document of another date counts as done, not failed, and posting it again gives the same
// result with both totals untouched.
TEST_F(CashbacksTest, CashbackOfAnotherDayIsDoneWithoutUpdate) {
  AddCashback("2025/03/01");
  EXPECT_EQ(PostCashback(), "9");
  EXPECT_EQ(PostCashback(), "9");
  EXPECT_DOUBLE_EQ(t.Till("Cash"), 1000);
  EXPECT_DOUBLE_EQ(t.Till("CreditCards"), 300);
}

// With header false no rows are written at all, so payment has no effect in that case.
struct MissingCase {
  const char* name;
  bool header;
  bool payment;
  const char* message;
};

class CashbackMissingTest : public CashbacksTest,
                            public ::testing::WithParamInterface<MissingCase> {};

TEST_P(CashbackMissingTest, MissingDocumentPartFailsAndIsLogged) {
  if (GetParam().header) AddCashback(t.Today(), GetParam().payment);

  EXPECT_EQ(PostCashback(), "2");

  EXPECT_EQ(t.message, GetParam().message);
  EXPECT_TRUE(t.f.ui.Logged(GetParam().message));
  EXPECT_DOUBLE_EQ(t.Till("Cash"), 1000);
}

// The name field becomes the suffix of the test name, so it may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CashbackMissingTest,
    ::testing::Values(
        MissingCase{"NoHeader", false, false, "[HQ-POSCBK-001] NO DocHeader Record Found"},
        // Dated today, still refused: a cash-back without payments is not posted.
        MissingCase{"NoPayments", true, false, "[HQ-POSCBK-003] NO DocPayment Record Found"}),
    [](const ::testing::TestParamInfo<MissingCase>& p) { return std::string(p.param.name); });

TEST_F(CashbacksTest, ReadFailureCarriesTheDatabaseMessage) {
  AddCashback(t.Today());
  TableChanges changes(t.f.company());
  changes.MoveAside("DOCPayments");

  EXPECT_EQ(PostCashback(), "2");

  // The expected text is in SQLite's wording and goes through InEngineWords with the connection in
  // use. The carriage return before the engine's message is part of the text.
  EXPECT_EQ(t.message, InEngineWords(t.f.company(), "[HQ-POSCBK-004] SQL Error Reading "
                                                    "DOCPayments: \rno such table: DOCPayments"));
  EXPECT_DOUBLE_EQ(t.Till("Cash"), 1000);
}

// Any case of the type reaches the handler; the document is looked up with
// the type as the trigger carries it.
TEST_F(CashbacksTest, LowerCaseTypeIsACashbackToo) {
  // The rows hold POSCBK while the trigger says poscbk, so the lookup has to match without regard
  // to case.
  AddCashback(t.Today());
  EXPECT_EQ(PostCashback("poscbk"), "9");
  EXPECT_DOUBLE_EQ(t.Till("Cash"), 800);
}

TEST_F(CashbacksTest, FailedBatchLeavesTriggerFailedWithDatabaseMessage) {
  AddCashback(t.Today());
  // A till master that can be read but not updated.
  TableChanges changes(t.f.company());
  // Header, payment and till can all still be read, so the failure comes from the update itself.
  changes.ReadOnlyView("POSTillMaster");

  EXPECT_EQ(PostCashback(), "2");

  // The engine's own refusal is obtained with an update whose WHERE 1 = 0 matches no row, so it
  // could not alter the till even if accepted.
  EXPECT_EQ(t.message, "[poscbk_Update_TillMaster] Error Updating POSTillMaster: " +
                           EngineError(t.f.company(), "UPDATE POSTillMaster SET [Cash] = [Cash] WHERE 1 = 0"));
  EXPECT_DOUBLE_EQ(t.Till("Cash"), 1000);
}

}  // namespace
}  // namespace halhq
