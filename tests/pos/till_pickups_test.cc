/*
 * Queues a pick-up trigger, lets the handler post it, and checks the two running totals it feeds:
 * PickUps of the till and the tender columns of the cash-office till. Most tests go through the
 * whole queue by way of PostPickup, and expect status "9" for a posting or "2" for a failure with
 * its message. The failure tests also check that the totals still hold their starting values. The
 * last test calls the handler directly, to see what its own commit writes.
 */
#include "pos/till_pickups.h"

#include <gtest/gtest.h>

#include <string>

#include "support/table_changes.h"
#include "till_event_fixture.h"

namespace halhq {
namespace {

using ::halhq::testing::InEngineWords;
using ::halhq::testing::TableChanges;
using ::halhq::testing::TillEventFixture;

class TillPickupsTest : public ::testing::Test {
 protected:
  // A pick-up of till 01, cash-up 7, at 2025/03/02 10:30:00.
  void AddPickup(const std::string& amounts) {
    // `amounts` is pasted in unquoted and must hold ten values in column order, Cash to
    // TenderAmount4. In "500, 40, 200, 15, 5, 30, 1, 2, 3, 4.5" cash is 500 and the fourth tender
    // 4.5.
    t.Exec(
        "INSERT INTO POSTillPickups ([CO], [Branch], [TillNo], [CashupNo], [PickupDate], "
        "[PickupTime], [Cash], [Cheques], [CreditCards], [Vouchers], [Wallets], [Transfers], "
        "[TenderAmount1], [TenderAmount2], [TenderAmount3], [TenderAmount4]) VALUES ('01', "
        "'001', '01', 7, '2025/03/02', '10:30:00', " +
        amounts + ")");
  }

  // The trigger has no columns of its own for the pick-up's key, so the till goes in Account, the
  // cash-up number in StockCode, and date and time in Text1 and Text2. The number is passed as
  // text so that tests can send malformed ones.
  std::string PostPickup(const std::string& cashup_no) {
    return t.Post("POSPUP", {{"Account", "01"},
                             {"StockCode", cashup_no},
                             {"Text1", "2025/03/02"},
                             {"Text2", "10:30:00"}});
  }

  TillEventFixture t;
};

TEST_F(TillPickupsTest, AddsTotalToTillAndTendersToCashOffice) {
  AddPickup("500, 40, 200, 15, 5, 30, 1, 2, 3, 4.5");

  EXPECT_EQ(PostPickup("7"), "9");

  EXPECT_EQ(t.message, "Branch [001] : 1/1 - [POSPUP] -  7 []...DONE");
  // Transfers and the four tender amounts count for the till only.
  EXPECT_DOUBLE_EQ(t.Till("PickUps"), 50 + 500 + 40 + 200 + 15 + 5 + 30 + 1 + 2 + 3 + 4.5);
  // The fixture starts this column at 100, so 500 more makes 600; the other tenders start at 0.
  EXPECT_DOUBLE_EQ(t.Office("CASH"), 600);
  EXPECT_DOUBLE_EQ(t.Office("Cheques"), 40);
  EXPECT_DOUBLE_EQ(t.Office("CreditCards"), 200);
  EXPECT_DOUBLE_EQ(t.Office("Vouchers"), 15);
  EXPECT_DOUBLE_EQ(t.Office("Wallets"), 5);
  EXPECT_EQ(t.f.Scalar("SELECT [DTODate] FROM POSCOFTillMst WHERE [COFTillNo] = '99'"),
            t.Today());
  EXPECT_EQ(t.f.Scalar("SELECT [DTOUser] FROM POSCOFTillMst WHERE [COFTillNo] = '99'"), "SYSTEM");
  // The other cash-office till is not the one parameter BRANCH 17 names.
  EXPECT_DOUBLE_EQ(t.Number("SELECT [CASH] FROM POSCOFTillMst WHERE [COFTillNo] = '98'"), 0);
}

TEST_F(TillPickupsTest, CashupNumberIsReadAsAWholeNumber) {
  AddPickup("500, 0, 200, 0, 0, 0, 0, 0, 0, 0");
  EXPECT_EQ(PostPickup(" 007 "), "9");
  // " 007 " must have been read as 7 to find the row: 50 at the start plus 500 cash and 200 cards.
  EXPECT_DOUBLE_EQ(t.Till("PickUps"), 750);
}

TEST_F(TillPickupsTest, CashupNumberThatIsNotAWholeNumberFailsWithoutReading) {
  // A pick-up of cash-up 0 exists: a text read as 0 would post it.
  t.Exec(
      "INSERT INTO POSTillPickups ([CO], [Branch], [TillNo], [CashupNo], [PickupDate], "
      "[PickupTime], [Cash]) VALUES ('01', '001', '01', 0, '2025/03/02', '10:30:00', 80)");
  // Covers empty, blank, letters, a fraction, trailing text, a sign, and twenty digits, which is
  // more than a 64-bit integer can hold.
  for (const char* text : {"", "  ", "abc", "7.5", "12x", "-3", "99999999999999999999"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PostPickup(text), "2");
    EXPECT_EQ(t.message,
              std::string("[poppup_Process] Cash-up Number [") + text + "] is NOT a Whole Number");
  }
  // Checked after all the texts: the pick-up of 80 would have made these 130 and 180.
  EXPECT_DOUBLE_EQ(t.Till("PickUps"), 50);
  EXPECT_DOUBLE_EQ(t.Office("CASH"), 100);
}

TEST_F(TillPickupsTest, MissingPickupFailsAndIsLogged) {
  AddPickup("500, 0, 0, 0, 0, 0, 0, 0, 0, 0");

  // Date, time and till match the stored pick-up, so the cash-up number alone makes the search
  // fail.
  EXPECT_EQ(PostPickup("8"), "2");

  EXPECT_EQ(t.message, "[poppup_Read_Pickup] Source DATA NOT FOUND");
  // The operator's log words the failure differently from the trigger's message, so each is
  // checked by itself.
  EXPECT_TRUE(t.f.ui.Logged("[poppup_Read_Pickup]- Source Data NOT FOUND"));
  EXPECT_DOUBLE_EQ(t.Till("PickUps"), 50);
}

TEST_F(TillPickupsTest, OnlyTheFirstRowOfTheKeyCounts) {
  AddPickup("100, 0, 0, 0, 0, 0, 0, 0, 0, 0");
  AddPickup("900, 0, 0, 0, 0, 0, 0, 0, 0, 0");
  EXPECT_EQ(PostPickup("7"), "9");
  // 50 + 100. Adding both rows would give 1050, and taking the second one 950.
  EXPECT_DOUBLE_EQ(t.Till("PickUps"), 150);
}

// The cash-office update is refused: the till's total is rolled back with
// it, and the trigger says why.
TEST_F(TillPickupsTest, FailedBatchLeavesTriggerFailedWithDatabaseMessage) {
  AddPickup("500, 0, 200, 0, 0, 0, 0, 0, 0, 0");
  TableChanges changes(t.f.company());
  // Only the cash-office table goes, so the till's update could succeed by itself; PickUps still
  // at 50 is what proves the rollback.
  changes.MoveAside("POSCOFTillMst");

  EXPECT_EQ(PostPickup("7"), "2");

  EXPECT_EQ(t.message, InEngineWords(t.f.company(), "[poppup_Write_Totals] Error Writing Till "
                                                    "Totals: no such table: POSCOFTillMst"));
  EXPECT_DOUBLE_EQ(t.Till("PickUps"), 50);
}

// The handler's own batch carries the trigger's status "9": no later write
// is needed, so a stop after the commit cannot post the pick-up twice.
TEST_F(TillPickupsTest, PostingsAndDoneStatusCommitTogether) {
  AddPickup("500, 0, 0, 0, 0, 0, 0, 0, 0, 0");
  // The row is inserted as already claimed: status 'P', with a ProcessMacID equal to the
  // ClaimToken set below. The two must agree, or the handler would not hold the claim when it
  // commits.
  t.Exec(
      "INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [ProcessMacID]) VALUES ('P', "
      "'01', '001', 'POSPUP', '7654321')");
  TriggerValues& trig = t.f.session.trig;
  // The highest RecID is the row just inserted; the handler needs it to mark the right trigger.
  trig.TrigRecID = std::stoll(t.f.Scalar("SELECT MAX([RecID]) FROM SvrHQTrig"));
  trig.ClaimToken = 7654321;
  trig.TrigBranch = "001";
  trig.TrigAccount = "01";
  trig.TrigStockCode = "7";
  trig.TrigText1 = "2025/03/02";
  trig.TrigText2 = "10:30:00";
  trig.DoneMessage = "pick-up done";

  ASSERT_TRUE(poppup_Process(t.f.session));

  EXPECT_EQ(trig.TrigStatus, "9");
  // Set once the status has gone out with the batch, and the table is read next to confirm that
  // "9" and the message really were stored.
  EXPECT_TRUE(trig.StatusWritten);
  EXPECT_EQ(t.f.Scalar("SELECT [Status] FROM SvrHQTrig"), "9");
  EXPECT_EQ(t.f.Scalar("SELECT [ReturnMsg] FROM SvrHQTrig"), "pick-up done");
  EXPECT_DOUBLE_EQ(t.Till("PickUps"), 550);
}

}  // namespace
}  // namespace halhq
