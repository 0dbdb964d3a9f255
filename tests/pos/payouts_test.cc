/*
 * Posts payout triggers for a till and checks the status, the message and the till's payout total.
 * The fixture seeds payout PO1 for branch 001 and PO2 for branch 002, and PostPayout sends the
 * chosen type, date and number through the till event fixture. The tests then read the total back,
 * which starts at 10.
 */
#include "pos/payouts.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table_changes.h"
#include "till_event_fixture.h"

namespace halhq {
namespace {

using ::halhq::testing::EngineError;
using ::halhq::testing::TableChanges;
using ::halhq::testing::TillEventFixture;

class PayoutsTest : public ::testing::Test {
 protected:
  PayoutsTest() {
    t.Exec(
        "INSERT INTO POSPayOuts ([CO], [Branch], [TillNo], [DocNo], [Amount]) VALUES "
        "('01', '001', '01', 'PO1', 120), ('01', '002', '01', 'PO2', 70)");
  }

  std::string PostPayout(const std::string& tx_tp, const std::string& date,
                         const std::string& doc_no = "PO1") {
    // The till number goes out padded with blanks, while the POSPayOuts rows hold a plain '01'.
    return t.Post(tx_tp, {{"StockCode", " 01 "}, {"DocNo", doc_no}, {"Text1", date}});
  }

  TillEventFixture t;
};

struct PayoutCase {
  const char* tx_tp;
  double payouts;  // the till's total afterwards (10 before)
};

class PayoutTypeTest : public PayoutsTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(PayoutTypeTest, PayoutOfTodayChangesTheTillTotal) {
  EXPECT_EQ(PostPayout(GetParam().tx_tp, t.Today()), "9");
  EXPECT_EQ(t.message,
            std::string("Branch [001] : 1/1 - [") + GetParam().tx_tp + "] -  PO1...DONE");
  EXPECT_DOUBLE_EQ(t.Till("Payouts"), GetParam().payouts);
  EXPECT_DOUBLE_EQ(t.Till("Cash"), 1000);
}

// From 10 and a payout of 120: POSDSB adds (130), POSDSR subtracts (-110) and POSDBP leaves the
// total as it was.
INSTANTIATE_TEST_SUITE_P(Types, PayoutTypeTest,
                         ::testing::Values(PayoutCase{"POSDSB", 130}, PayoutCase{"POSDSR", -110},
                                           PayoutCase{"POSDBP", 10}),
                         [](const ::testing::TestParamInfo<PayoutCase>& p) {
                           return std::string(p.param.tx_tp);
                         });

TEST_F(PayoutsTest, PayoutOfAnotherDayIsDoneWithoutUpdate) {
  // A blank date also counts as another day. The posts share one till, so a single check after the
  // loop catches an update by any of them.
  for (const char* date : {"2025/03/01", "2025/03/03", ""}) {
    SCOPED_TRACE(date);
    EXPECT_EQ(PostPayout("POSDSB", date), "9");
    EXPECT_EQ(t.message, "Branch [001] : 1/1 - [POSDSB] -  PO1...DONE");
  }
  EXPECT_DOUBLE_EQ(t.Till("Payouts"), 10);
}

TEST_F(PayoutsTest, PayoutOfAnotherBranchOrTillIsNotFound) {
  // PO2 exists, but under branch 002, so the lookup for branch 001 must miss it.
  EXPECT_EQ(PostPayout("POSDSB", t.Today(), "PO2"), "2");
  EXPECT_EQ(t.message, "[pospay_Read_Data] Source DATA NOT FOUND");
  EXPECT_TRUE(t.f.ui.Logged("[pospay_Read_Data]- Source Data NOT FOUND"));
  EXPECT_DOUBLE_EQ(t.Till("Payouts"), 10);
}

TEST_F(PayoutsTest, FailedBatchLeavesTriggerFailedWithDatabaseMessage) {
  // A till master that can be read but not updated.
  TableChanges changes(t.f.company());
  changes.ReadOnlyView("POSTillMaster");

  EXPECT_EQ(PostPayout("POSDSB", t.Today()), "2");

  // The tail is the engine's own text for updating the same view; WHERE 1 = 0 matches no row.
  EXPECT_EQ(t.message, "[pospay_Update_TillMaster] Error Updating POSTillMaster: " +
                           EngineError(t.f.company(), "UPDATE POSTillMaster SET [Payouts] = 0 WHERE 1 = 0"));
  EXPECT_DOUBLE_EQ(t.Till("Payouts"), 10);
}

}  // namespace
}  // namespace halhq
