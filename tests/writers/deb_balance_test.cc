/*
 * Checks the writer that adds a change to a debtor's balance row, both as SQL text and by its
 * effect on the table. A test fills the writer through FillChange, alters single fields, and calls
 * GenerateSQL, which returns "0" or a numbered error text; after "0" ReturnSQL holds the
 * statement, which Execute runs through the session's batch. Row and direct queries then read back
 * the result. The validation tests reuse the same valid change and spoil it one case at a time.
 */
#include "writers/deb_balance.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "support/session_fixture.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using ::halhq::testing::SessionFixture;

// The fixture's clock supplies the writer's default date and time, so tests can expect fixed
// values for them.
class DebBalanceTest : public ::testing::Test {
 protected:
  // A change to the current bucket of account ACC001 in period 7.
  void FillChange(double amount) {
    // Prepare runs before every fill, since a test may use the same writer twice. Fields not set
    // below appear in the first row written as D for DebtorType and 0 for the amounts.
    balance.Prepare();
    balance.CO = "01";
    balance.Branch = "001";
    balance.Account = "ACC001";
    balance.AP = 7;
    balance.DCurr = amount;
    balance.DTODate = "2025/03/02";
    balance.DTOTime = "10:11:12";
    balance.DTOUser = "CLERK";
    balance.DTOMacID = "PC-7";
  }

  // A failed ASSERT leaves only this helper, not the calling test: the test is marked failed but
  // its later checks still run.
  void Execute(const std::string& sql) {
    AddSQL(f.session.batch, sql, "NEW");
    ASSERT_TRUE(hal_ExecSQL(f.session)) << sql;
  }

  // Reads period 7 alone; the separator is a bar, so the expected texts list the ten columns in
  // the order of this query.
  std::string Row() {
    return f.Rows("SELECT [DebtorType], [DCurr], [D030], [DOver], [BCurr], [BOver], [PDC], [DTODate], [DTOTime], [DTOUser] FROM DEBBalance WHERE [Account] = 'ACC001' AND [AP] = 7", "|");
  }

  // Must stay above balance: members are initialized in the order declared, and balance takes this
  // fixture's clock.
  SessionFixture f;
  TDebBalance balance{f.clock};
};

// The buckets get values that differ from one another, so an amount written to the wrong column
// shows. The update half adds amounts but replaces the stamp; DebtorType and PDC appear in the
// insert half alone.
TEST_F(DebBalanceTest, WritesTheUpsertText) {
  FillChange(115);
  balance.D030 = 1;
  balance.D060 = 2;
  balance.D090 = 3;
  balance.D120 = 4;
  balance.D150 = 5;
  balance.D180 = 6;
  balance.DOver = 7;
  balance.BCurr = 8;
  balance.B030 = 9;
  balance.B060 = 10;
  balance.B090 = 11;
  balance.B120 = 12;
  balance.B150 = 13;
  balance.B180 = 14;
  balance.BOver = 15.5;
  balance.PDC = 16;
  balance.DebtorType = "X";
  ASSERT_EQ(balance.GenerateSQL(), "0");
  // The existence test and the update must share this key, or the update could miss the row that
  // the test found.
  const std::string key = " WHERE CO = '01' AND Branch = '001' AND Account = 'ACC001' AND AP = '7'";
  EXPECT_EQ(balance.ReturnSQL(),
            "IF EXISTS ( SELECT RECID FROM DEBBalance WITH (UPDLOCK, HOLDLOCK)" + key +
                " ) UPDATE DEBBalance SET DCURR = DCURR + '115',D030  = D030  + '1',"
                "D060  = D060  + '2',D090  = D090  + '3',D120  = D120  + '4',"
                "D150  = D150  + '5',D180  = D180  + '6',DOver = DOver + '7',"
                "BCurr = BCurr + '8',B030  = B030  + '9',B060  = B060  + '10',"
                "B090  = B090  + '11',B120  = B120  + '12',B150  = B150  + '13',"
                "B180  = B180  + '14',BOver = BOver + '15.5',DTODate = '2025/03/02',"
                "DTOTime = '10:11:12',DTOUser = 'CLERK',DTOMacID = 'PC-7'" +
                key +
                " ELSE INSERT INTO DEBBalance ( [CO], [Branch], [DebtorType], [Account], [AP], "
                "[DCurr], [D030], [D060], [D090], [D120], [D150], [D180], [DOver], [BCurr], "
                "[B030], [B060], [B090], [B120], [B150], [B180], [BOver], [PDC], [DTODate], "
                "[DTOTime], [DTOUser], [DTOMacID] ) VALUES ( '01','001','X','ACC001','7','115',"
                "'1','2','3','4','5','6','7','8','9','10','11','12','13','14','15.5','16',"
                "'2025/03/02','10:11:12','CLERK','PC-7')");
}

// An account sale inserts the period's row; a return in the same period adds
// to it and leaves DebtorType and PDC as the first insert wrote them.
TEST_F(DebBalanceTest, UpsertInsertsThenAdds) {
  FillChange(115);
  ASSERT_EQ(balance.GenerateSQL(), "0");
  Execute(balance.ReturnSQL());
  EXPECT_EQ(Row(), "D|115|0|0|0|0|0|2025/03/02|10:11:12|CLERK");

  // Adds to the row above: 115 - 15 = 100 in DCurr and 0 + 2.5 in BOver. The X and the PDC of 5
  // must not reach the row, which keeps D and 0. The long date and time are stored as 2025/03/05
  // and 09:30:00.
  FillChange(-15);
  balance.DebtorType = "X";
  balance.PDC = 5;
  balance.BOver = 2.5;
  balance.DTODate = "2025/03/05 09:00:00";
  balance.DTOTime = "09:30:00.123";
  ASSERT_EQ(balance.GenerateSQL(), "0");
  Execute(balance.ReturnSQL());
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM DEBBalance"), "1");
  EXPECT_EQ(Row(), "D|100|0|0|0|2.5|0|2025/03/05|09:30:00|CLERK");
}

// The period is part of the key, so 20 in period 8 starts a new row and does not make the 115 of
// period 7 into 135.
TEST_F(DebBalanceTest, OtherPeriodGetsItsOwnRow) {
  FillChange(115);
  ASSERT_EQ(balance.GenerateSQL(), "0");
  Execute(balance.ReturnSQL());
  FillChange(20);
  balance.AP = 8;
  ASSERT_EQ(balance.GenerateSQL(), "0");
  Execute(balance.ReturnSQL());
  EXPECT_EQ(f.Rows("SELECT [AP], [DCurr] FROM DEBBalance ORDER BY [AP]"),
            "7 115,8 20");
}

// The defaults are filled in although GenerateSQL returns an error. The time 08:04:09 is the
// fixture clock's and differs from the 10:11:12 of FillChange.
TEST_F(DebBalanceTest, BlankStampTakesDefaultsEvenWhenValidationFails) {
  FillChange(115);
  balance.DTODate = "";
  balance.DTOTime = "";
  balance.DTOUser = "";
  balance.DTOMacID = "";
  balance.AP = 0;
  EXPECT_EQ(balance.GenerateSQL(), "4 - Accounting Period is Blank");
  EXPECT_EQ(balance.DebtorType, "D");
  EXPECT_EQ(balance.DTODate, "2025/03/02");
  EXPECT_EQ(balance.DTOTime, "08:04:09");
  EXPECT_EQ(balance.DTOUser, "SYSTEM");
  EXPECT_EQ(balance.DTOMacID, "0000000000");
}

// The change is applied to a valid writer, and result is the complete text GenerateSQL must
// return, "0" meaning accepted.
struct ValidationCase {
  const char* name;
  std::function<void(TDebBalance&)> change;
  const char* result;
};

// Takes WithParamInterface and not TestWithParam because DebBalanceTest already derives from
// ::testing::Test.
class DebBalanceValidationTest : public DebBalanceTest,
                                 public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(DebBalanceValidationTest, ReportsLastFailingCheck) {
  FillChange(115);
  GetParam().change(balance);
  EXPECT_EQ(balance.GenerateSQL(), GetParam().result);
  // After an error ReturnSQL must be empty, so a caller that ignores the result has no statement
  // to run.
  if (std::string(GetParam().result) != "0") {
    EXPECT_EQ(balance.ReturnSQL(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, DebBalanceValidationTest,
    ::testing::Values(ValidationCase{"Valid", [](TDebBalance&) {}, "0"},
                      ValidationCase{"ZeroAmountsAreWritten", [](TDebBalance& w) { w.DCurr = 0; },
                                     "0"},
                      ValidationCase{"CompanyBlank", [](TDebBalance& w) { w.CO = " "; },
                                     "1 - Company Code is Blank"},
                      ValidationCase{"BranchBlank", [](TDebBalance& w) { w.Branch = ""; },
                                     "2 - Branch Code is Blank"},
                      ValidationCase{"AccountBlank", [](TDebBalance& w) { w.Account = ""; },
                                     "3 - Debtors Account Number is Blank"},
                      ValidationCase{"PeriodZero", [](TDebBalance& w) { w.AP = 0; },
                                     "4 - Accounting Period is Blank"},
                      ValidationCase{"CompanyAndAccountBlank",
                                     [](TDebBalance& w) {
                                       // Checks 1 and 3 both fail here, and the later one, 3, is
                                       // reported.
                                       w.CO = "";
                                       w.Account = "";
                                     },
                                     "3 - Debtors Account Number is Blank"}),
    [](const ::testing::TestParamInfo<ValidationCase>& param) { return param.param.name; });

// Every text of the balance row, given longer than its column, is written cut
// to the column's width, and the second change finds the row the first wrote.
TEST_F(DebBalanceTest, OverLongTextsAreCutToTheirColumns) {
  using testing::TextColumn;
  const std::vector<TextColumn<TDebBalance>> texts = {
      {&TDebBalance::CO, "CO"},
      {&TDebBalance::Branch, "Branch"},
      {&TDebBalance::Account, "Account"},
      {&TDebBalance::DebtorType, "DebtorType"},
      {&TDebBalance::DTODate, "DTODate"},
      {&TDebBalance::DTOTime, "DTOTime"},
      {&TDebBalance::DTOUser, "DTOUser"},
      {&TDebBalance::DTOMacID, "DTOMacID"},
  };
  // The second pass gives the same over-long key. If it were not cut in the WHERE as it was in the
  // insert, the first row would not be found and a second one would appear. One row holding 10 +
  // 10 = 20 proves the match.
  for (int change = 0; change < 2; ++change) {
    FillChange(10);
    testing::GiveOverLong(balance, texts);
    ASSERT_EQ(balance.GenerateSQL(), "0");
    Execute(balance.ReturnSQL());
  }
  testing::ExpectCutToColumns(f, "DEBBalance", texts);
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM DEBBalance"), "1");
  // Compared as a number, so the way an engine prints the amount does not matter.
  EXPECT_DOUBLE_EQ(std::stod(f.Scalar("SELECT [DCurr] FROM DEBBalance")), 20);
}

}  // namespace
}  // namespace halhq
