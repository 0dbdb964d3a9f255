// The rebuild of one account's aged balances from its ledger, period by
// period, as the payment handler runs it.
#include <gtest/gtest.h>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "debtor_fixture.h"
#include "debtors/balance_recalc.h"
#include "support/table_changes.h"

namespace halhq {
namespace {

using testing::DebtorFixture;

class BalanceRecalcTest : public ::testing::Test {
 protected:
  void AddPeriod(int ap) {
    f_.Exec(demo::InsertRow("SYSAP", {{"CO", "01"}, {"AP", IntToStr(ap)}, {"APOpen", "N"},
                                      {"APActive", "Y"}}));
  }
  void AddLedger(int ap, double amount, double balance, const std::string& dr_cr = "D") {
    f_.Exec(demo::InsertRow("DEBTxan", {{"CO", "01"}, {"Branch", "001"}, {"Account", "D1002"},
                                        {"AP", IntToStr(ap)}, {"TxTp", "POSASL"},
                                        {"Amount", FloatToStr(amount)}, {"DrCr", dr_cr},
                                        {"Balance", FloatToStr(balance)}}));
  }
  double Bucket(int ap, const std::string& column) {
    db::ResultSet rs = f_.company().Query("SELECT [" + column + "] FROM DEBBalance WHERE "
                                          "[Account] = 'D1002' AND [AP] = " + IntToStr(ap));
    EXPECT_EQ(rs.RecordCount(), 1u) << "period " << ap;
    return rs.Empty() ? 0 : rs.AsDouble(0, column);
  }

  DebtorFixture f_;
};

// Periods 202404 .. 202503 (twelve): 202404 and 202405 are eight and more
// periods back from 202503.
TEST_F(BalanceRecalcTest, OldDebitsAndBalancesAddUpInOver) {
  for (int ap = 202404; ap <= 202411; ++ap) AddPeriod(ap);
  AddLedger(202404, 100, 60);
  AddLedger(202405, 20, 20);
  AddLedger(202409, 7, 7);   // 180 days: seven periods back
  AddLedger(202503, 50, 50);
  AddLedger(202502, 30, 10, "C");

  ASSERT_TRUE(deb_Calc_OI_Aged_Balance(f_.session, "D1002"));

  EXPECT_DOUBLE_EQ(Bucket(202503, "Dover"), 90);  // 120 less the credit of 30
  EXPECT_DOUBLE_EQ(Bucket(202503, "D180"), 7);
  EXPECT_DOUBLE_EQ(Bucket(202503, "DCurr"), 50);
  EXPECT_DOUBLE_EQ(Bucket(202503, "D030"), 0);
  EXPECT_DOUBLE_EQ(Bucket(202503, "BOver"), 80);
  EXPECT_DOUBLE_EQ(Bucket(202503, "B180"), 7);
  EXPECT_DOUBLE_EQ(Bucket(202503, "B030"), -10);
  EXPECT_DOUBLE_EQ(Bucket(202503, "BCurr"), 50);
  // Every period from the first ledger period's predecessor (none here: the
  // first period of the company) up to the current one has its row.
  EXPECT_EQ(f_.Count("DEBBalance", "[Account] = 'D1002'"), "12");
  EXPECT_TRUE(f_.ui.errors.empty());
}

TEST_F(BalanceRecalcTest, RowStatementSetsEveryBucket) {
  AddLedger(202503, 12.345, 12.345);
  f_.session.ctx.CurrentAP = 202503;
  std::vector<AgeingRow> table(1);
  table[0].AP = 202503;

  ASSERT_TRUE(dbal_Calc_Period_Balances(f_.session, "D1002", 202503, table));
  ASSERT_TRUE(hal_ExecSQL(f_.session, 1));
  // The same period written again updates its row in place.
  table[0] = AgeingRow{};
  table[0].AP = 202503;
  ASSERT_TRUE(dbal_Calc_Period_Balances(f_.session, "D1002", 202503, table));
  ASSERT_TRUE(hal_ExecSQL(f_.session, 1));

  EXPECT_EQ(f_.Count("DEBBalance", "[Account] = 'D1002'"), "1");
  EXPECT_DOUBLE_EQ(Bucket(202503, "DCurr"), 12.35);  // the ledger sum is rounded to 3, the bucket to 2
  EXPECT_DOUBLE_EQ(Bucket(202503, "BCurr"), 12.35);
  EXPECT_EQ(f_.Count("DEBBalance", "[Account] = 'D1002' AND [DebtorType] = 'D' AND [Branch] = '001'"),
            "1");
}

TEST_F(BalanceRecalcTest, NoPeriodUpToTheCurrentOneFailsKeepingTheRows) {
  AddLedger(202503, 50, 50);
  f_.Exec("INSERT INTO DEBBalance ([CO], [Branch], [Account], [AP]) VALUES ('01', '001', 'D1002', 202503)");
  f_.session.ctx.CurrentAP = 202001;

  EXPECT_FALSE(deb_Calc_OI_Aged_Balance(f_.session, "D1002"));

  EXPECT_EQ(f_.session.trig.ReturnMsg,
            "[deb_Calc_OI_Aged_Balance] No accounting periods from 202502 to 202001");
  EXPECT_EQ(f_.Count("DEBBalance"), "1");
}

// The database refuses the row of the last period (the index allows one row
// per period over all accounts, and D1003 holds 202503): nothing of the
// rebuild stays, the account keeps its two old rows and the caller is told
// why.
TEST_F(BalanceRecalcTest, RefusedRowLeavesTheOldBalancesAsTheyWere) {
  AddLedger(202503, 50, 50);
  f_.Exec("INSERT INTO DEBBalance ([CO], [Branch], [Account], [AP], [DCurr]) VALUES "
          "('01', '001', 'D1002', 202412, 7), ('01', '001', 'D1002', 202501, 8), "
          "('01', '001', 'D1003', 202503, 9)");
  testing::TableChanges changes(f_.company());
  changes.UniqueIndex("DEBBalance", "OneRowPerPeriod", "[AP]");
  const std::string refused = testing::EngineError(
      f_.company(), "INSERT INTO DEBBalance ([CO], [Branch], [Account], [AP]) VALUES "
                    "('01', '001', 'D1009', 202503)");

  EXPECT_FALSE(deb_Calc_OI_Aged_Balance(f_.session, "D1002"));

  EXPECT_EQ(f_.session.trig.ReturnMsg,
            "[deb_Calc_OI_Aged_Balance] SQL Error on Table: DEBBalance :- " + refused);
  EXPECT_EQ(f_.Count("DEBBalance", "[Account] = 'D1002'"), "2");
  EXPECT_EQ(f_.Scalar("SELECT SUM([DCurr]) FROM DEBBalance WHERE [Account] = 'D1002'"), "15");
  EXPECT_TRUE(f_.session.batch.Empty(1));
}

TEST_F(BalanceRecalcTest, UnreadableLedgerFailsBeforeDeleting) {
  f_.Exec("INSERT INTO DEBBalance ([CO], [Branch], [Account], [AP]) VALUES ('01', '001', 'D1002', 202503)");
  testing::TableChanges changes(f_.company());
  changes.MoveAside("DEBTxan");

  EXPECT_FALSE(deb_Calc_OI_Aged_Balance(f_.session, "D1002"));

  EXPECT_EQ(f_.session.trig.ReturnMsg,
            testing::InEngineWords(f_.company(), "[deb_Calc_OI_Aged_Balance] SQL Error on Table: "
                                                 "DebTxan :- no such table: DebTxan"));
  ASSERT_EQ(f_.ui.errors.size(), 1u);
  EXPECT_EQ(f_.ui.errors[0].ErrorNo, "999999");
  EXPECT_EQ(f_.ui.errors[0].Routine, "deb_Calc_OI_Aged_Balance");
  EXPECT_EQ(f_.Count("DEBBalance"), "1");
}

// Each read of a period's calculation fails its caller with the database's
// message; none is taken for "no rows" or a balance of 0.
TEST_F(BalanceRecalcTest, PeriodReadsThatFailAreErrorsNotZeros) {
  AddLedger(202503, 50, 50);
  std::vector<AgeingRow> table(1);
  table[0].AP = 202503;
  double balance = -1;
  testing::TableChanges changes(f_.company());
  changes.MoveAside("DEBTxan");

  EXPECT_FALSE(dbal_Calc_Balance_By_Period(f_.session, "D1002", 202503, "N", &balance));
  EXPECT_EQ(f_.session.trig.ReturnMsg,
            testing::InEngineWords(f_.company(), "[dbal_Calc_Balance_By_Period] SQL Error on "
                                                 "Table: DEBTxan :- no such table: DEBTxan"));
  EXPECT_FALSE(dbal_Calc_Period_Balances(f_.session, "D1002", 202503, table));
  EXPECT_EQ(f_.session.trig.ReturnMsg,
            testing::InEngineWords(f_.company(), "[dbal_Calc_Period_Balances] SQL Error on "
                                                 "Table: DEBTxan :- no such table: DEBTxan"));
  changes.Undo();
  changes.MoveAside("SysAP");
  EXPECT_FALSE(dbal_Calculate_Balance(f_.session, "D1002", 202503));
  EXPECT_EQ(f_.session.trig.ReturnMsg,
            testing::InEngineWords(f_.company(), "[dbal_Calculate_Balance] SQL Error on Table: "
                                                 "SysAP :- no such table: SysAP"));
  ASSERT_EQ(f_.ui.errors.size(), 3u);
  EXPECT_EQ(f_.ui.errors[0].ErrorNo, "DBAL-03");
  EXPECT_EQ(f_.ui.errors[1].ErrorNo, "DBAL-02");
  EXPECT_EQ(f_.ui.errors[2].ErrorNo, "DBAL-01");
  EXPECT_TRUE(f_.session.batch.Empty(1));
}

}  // namespace
}  // namespace halhq
