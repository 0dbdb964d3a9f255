#include "pos/voucher_cashed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/trigger_control.h"
#include "server/trigger_handlers.h"
#include "support/table_changes.h"
#include "till_event_fixture.h"

namespace halhq {
namespace {

using ::halhq::testing::EngineError;
using ::halhq::testing::InEngineWords;
using ::halhq::testing::TableChanges;
using ::halhq::testing::TillEventFixture;

class VoucherCashedTest : public ::testing::Test {
 protected:
  VoucherCashedTest() {
    t.Exec(
        "INSERT INTO POSVouchers ([CO], [VoucherNo], [Status]) VALUES ('01', 'V100', 'U'), "
        "('01', 'V200', 'P'), ('02', 'V300', 'U')");
  }

  // Action, description, voucher, branch and till of every SvrTrig row.
  std::vector<std::string> TillTriggers() {
    db::ResultSet rs = t.f.company().Query("SELECT * FROM SvrTrig ORDER BY [RecID]");
    std::vector<std::string> out;
    for (size_t i = 0; i < rs.RecordCount(); ++i) {
      out.push_back(rs.AsString(i, "TxTp") + "|" + rs.AsString(i, "SubAccount") + "|" +
                    rs.AsString(i, "Description1") + "|" + rs.AsString(i, "DocNo") + "|" +
                    rs.AsString(i, "Branch") + "|" + rs.AsString(i, "TillNo"));
    }
    return out;
  }

  TillEventFixture t;
};

class VoucherTypeTest : public VoucherCashedTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(VoucherTypeTest, UnpaidVoucherGoesToEveryOfflineTillOfTheBranch) {
  EXPECT_EQ(t.Post(GetParam(), {{"DocNo", "V100"}}), "9");

  EXPECT_EQ(t.message, std::string("Branch [001] : 1/1 - [") + GetParam() + "] -  V100...DONE");
  EXPECT_EQ(TillTriggers(),
            (std::vector<std::string>{
                "OTLSVR|POSVCA|Share Unpaid Voucher To ALL Tills|V100|001|02",
                "OTLSVR|POSVCA|Share Unpaid Voucher To ALL Tills|V100|001|03"}));
}

INSTANTIATE_TEST_SUITE_P(Types, VoucherTypeTest, ::testing::Values("POSVCA", "POSVCS"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param);
                         });

TEST_F(VoucherCashedTest, PaidVoucherIsDoneWithoutTriggers) {
  EXPECT_EQ(t.Post("POSVCA", {{"DocNo", "V200"}}), "9");
  EXPECT_TRUE(TillTriggers().empty());
}

TEST_F(VoucherCashedTest, UnknownVoucherFails) {
  // V300 belongs to another company.
  for (const char* voucher : {"V999", "V300"}) {
    SCOPED_TRACE(voucher);
    EXPECT_EQ(t.Post("POSVCA", {{"DocNo", voucher}}), "2");
    EXPECT_EQ(t.message, "[popvca_Read_Voucher] Voucher NOT FOUND");
    EXPECT_TRUE(
        t.f.ui.Logged(std::string("[popvca_Read_Voucher]- Voucher NOT FOUND : ") + voucher));
  }
  EXPECT_TRUE(TillTriggers().empty());
}

TEST_F(VoucherCashedTest, BranchWithoutOfflineTillsIsDone) {
  t.Exec("UPDATE POSTillMaster SET [OfflineTill] = 'N'");
  EXPECT_EQ(t.Post("POSVCA", {{"DocNo", "V100"}}), "9");
  EXPECT_TRUE(TillTriggers().empty());
}

// The offline tills' rows cannot be written: the trigger does not read
// "done" while the tills never hear of the voucher.
TEST_F(VoucherCashedTest, UnwrittenTillTriggersFailTheVoucher) {
  TableChanges changes(t.f.company());
  changes.ReadOnlyView("SvrTrig");

  EXPECT_EQ(t.Post("POSVCA", {{"DocNo", "V100"}}), "2");

  EXPECT_EQ(t.message,
            "[popvca_Share_Voucher] SQL Error on Table: SVRTrig :-" +
                EngineError(t.f.company(), "INSERT INTO SvrTrig ([Status]) SELECT [Status] FROM SvrTrig "
                                 "WHERE 1 = 0"));
  EXPECT_TRUE(TillTriggers().empty());
}

// The till list cannot be read: the voucher fails with the database's
// message instead of reading "done" with no till told.
TEST_F(VoucherCashedTest, UnreadableTillListFailsTheVoucher) {
  TableChanges changes(t.f.company());
  changes.MoveAside("POSTillMaster");

  EXPECT_EQ(t.Post("POSVCA", {{"DocNo", "V100"}}), "2");

  EXPECT_EQ(t.message, InEngineWords(t.f.company(), "SQL Error on Table: POSTillMaster :-no such "
                                                    "table: POSTillMaster"));
  EXPECT_TRUE(TillTriggers().empty());
}

// The tills' rows and the trigger's status are one transaction: when the
// status cannot be written, no row is left behind, and the event run again
// after its claim is freed sends the voucher once.
TEST_F(VoucherCashedTest, TillRowsCommitOnlyWithTheStatus) {
  TableChanges changes(t.f.company());
  TriggerHandlers handlers = DefaultTriggerHandlers();
  handlers.voucher_cashed = [&changes](Session& session) {
    changes.ReadOnlyView("SvrHQTrig");  // the trigger's status can no longer be written
    return popvca_Process(session);
  };
  t.Exec("INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [DocNo]) VALUES "
         "('0', '01', '001', 'POSVCA', 'V100')");

  hq_ClaimTriggers(t.f.session, handlers);
  changes.Undo();

  EXPECT_TRUE(TillTriggers().empty());
  t.Exec("UPDATE SvrHQTrig SET [Status] = '0'");
  hq_ClaimTriggers(t.f.session, DefaultTriggerHandlers());
  EXPECT_EQ(t.f.Scalar("SELECT [Status] FROM SvrHQTrig"), "9");
  EXPECT_EQ(TillTriggers().size(), 2u);
}

}  // namespace
}  // namespace halhq
