/*
 * Checks the writer that queues trigger rows in SvrTrig, either one row for a named branch or one
 * for each trading branch of the company. A test fills the shared trig object, calls GenerateSQL
 * for "0" or an error text, and runs what ReturnSQL gives through the session's batch. AllBranches
 * selects the mode: "N" is single, and in the other mode the branches come from SysBranch, less
 * the excluded one. The rows read back show which branches were reached.
 */
#include "writers/svr_trig.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include <functional>
#include <string>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "support/session_fixture.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using ::halhq::testing::SessionFixture;

class SvrTrigTest : public ::testing::Test {
 protected:
  // A dispatch trigger for branch 001 of company 01, stamped by the caller.
  void FillDispatch() {
    // Clears whatever an earlier use left in trig, AllBranches included, so a test sets its mode
    // after this call.
    trig.Prepare();
    trig.CO = "01";
    trig.Branch = "001";
    trig.TxTp = "DSPINV";
    trig.Account = "ACC001";
    trig.DocNo = "INV0001";
    // The apostrophe is deliberate: it must be doubled in the statement and read back as a single
    // one.
    trig.Description1 = "O'Brien";
    trig.CreateDate = "2025/03/01";
    trig.CreateTime = "10:11:12";
    trig.CreateUser = "CLERK";
    trig.CreateMacID = "PC-7";
  }

  // The values are joined into the SQL unescaped, so they must not contain quotes.
  void AddBranch(const std::string& co, const std::string& branch, const std::string& trading,
                 const std::string& category) {
    f.Exec("INSERT INTO SysBranch ([CO], [Branch], [TradingBranch], [BranchCategory]) VALUES ('" +
           co + "','" + branch + "','" + trading + "','" + category + "')");
  }

  // Branches 001, 002 and 003 trade; 004 is head office, 005 does not trade,
  // 009 belongs to another company.
  void AddBranches() {
    // Branch 003 goes in ahead of 001 so that fan-out output in branch order cannot simply come
    // from the order of insertion.
    AddBranch("01", "003", "Y", "B");
    AddBranch("01", "001", "Y", "B");
    AddBranch("01", "002", "Y", "");
    AddBranch("01", "004", "Y", "H");
    AddBranch("01", "005", "N", "B");
    AddBranch("02", "009", "Y", "B");
  }

  // The sql text is added to the failure message, which shows the statement that was refused. A
  // failed assertion ends this helper but not the test that called it.
  void Execute(const std::string& sql) {
    AddSQL(f.session.batch, sql, "NEW");
    ASSERT_TRUE(hal_ExecSQL(f.session)) << sql;
  }

  // Sorting by RecID gives the branches in the order their rows were written, joined with commas.
  std::string Branches() {
    return f.Rows("SELECT [Branch] FROM SvrTrig ORDER BY [RecID]");
  }

  // Must stay above trig: members are built in the order they are declared, and trig takes its
  // company and clock from f.
  SessionFixture f;
  TSvrTrig trig{f.company(), f.clock};
};

// Nearly every text is different, so a value placed under the wrong column changes the result.
// Status and RetryCnt are not set here and are written as '0'.
TEST_F(SvrTrigTest, SingleModeWritesOneFullRow) {
  FillDispatch();
  trig.SubAccount = "S1";
  trig.TillNo = "T2";
  trig.StockCode = "STK1";
  trig.LinkCode = "LNK1";
  trig.PriceCode = "P1";
  trig.Text1 = "a";
  trig.Text2 = "b";
  trig.Text3 = "c";
  trig.ProcessDate = "2025/03/02";
  trig.ProcessTime = "11:00:00";
  trig.ProcessUser = "SRV";
  trig.ProcessMacID = "HQ-1";
  trig.ReturnMsg = "done";
  trig.APIRequest = "{}";
  trig.APIResponse = "ok";

  ASSERT_EQ(trig.GenerateSQL(), "0");
  EXPECT_EQ(trig.ReturnSQL(),
            "INSERT INTO SvrTrig ( [Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], "
            "[Description1], [PriceCode], [Account], [SubAccount], [DocNo], [TillNo], [Text1], "
            "[Text2], [Text3], [CreateDate], [CreateTime], [CreateUser], [CreateMacID], "
            "[ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID], [ReturnMSG], "
            "[RetryCnt], [APIRequest], [APIResponse] ) VALUES ( '0','01','001','DSPINV','STK1',"
            "'LNK1','O''Brien','P1','ACC001','S1','INV0001','T2','a','b','c','2025/03/01',"
            "'10:11:12','CLERK','PC-7','2025/03/02','11:00:00','SRV','HQ-1','done','0','{}',"
            "'ok')");

  Execute(trig.ReturnSQL());
  EXPECT_EQ(f.Rows("SELECT [Status], [Description1], [RetryCnt], [ReturnMsg], [APIResponse] FROM SvrTrig WHERE [Branch] = '001'", "|"),
            "0|O'Brien|0|done|ok");
}

struct ValidationCase {
  const char* name;
  // Turns the valid dispatch trigger into the case under test.
  std::function<void(TSvrTrig&)> change;
  const char* result;
};

class SvrTrigValidationTest : public SvrTrigTest,
                              public ::testing::WithParamInterface<ValidationCase> {};

// Later checks overwrite earlier messages, so a blank company together with a blank type reports
// 3.
TEST_P(SvrTrigValidationTest, ReportsLastFailingCheck) {
  FillDispatch();
  GetParam().change(trig);
  EXPECT_EQ(trig.GenerateSQL(), GetParam().result);
  // For "0" nothing is claimed about the statement, because a fan-out that matches no branch also
  // succeeds and returns an empty one.
  if (std::string(GetParam().result) != "0") {
    EXPECT_EQ(trig.ReturnSQL(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SvrTrigValidationTest,
    ::testing::Values(ValidationCase{"Valid", [](TSvrTrig&) {}, "0"},
                      ValidationCase{"CompanyBlank", [](TSvrTrig& w) { w.CO = " \t"; },
                                     "1 - Company Code is Blank"},
                      ValidationCase{"BranchBlank", [](TSvrTrig& w) { w.Branch = ""; },
                                     "2 - Branch Code is Blank"},
                      ValidationCase{"BranchBlankInFanOut",
                                     [](TSvrTrig& w) {
                                       // The branch is required only in single mode; a fan-out
                                       // takes its branches from the table.
                                       w.Branch = "";
                                       w.AllBranches = "Y";
                                     },
                                     "0"},
                      ValidationCase{"LowerCaseNIsFanOut",
                                     [](TSvrTrig& w) {
                                       w.Branch = "";
                                       // The mode test is case-sensitive: a small n counts as
                                       // fan-out, so a caller who wants a single row must give a
                                       // capital N.
                                       w.AllBranches = "n";
                                     },
                                     "0"},
                      ValidationCase{"TxTpBlank", [](TSvrTrig& w) { w.TxTp = "  "; },
                                     "3 - Transaction Type is Blank"},
                      ValidationCase{"CompanyAndBranchBlank",
                                     [](TSvrTrig& w) {
                                       w.CO = "";
                                       w.Branch = "";
                                     },
                                     "2 - Branch Code is Blank"},
                      ValidationCase{"CompanyAndTxTpBlank",
                                     [](TSvrTrig& w) {
                                       w.CO = "";
                                       w.TxTp = "";
                                     },
                                     "3 - Transaction Type is Blank"}),
    [](const ::testing::TestParamInfo<ValidationCase>& param) { return param.param.name; });

// The failing type does not stop the stamp from being completed, and the filled values stay in the
// object. The date and time expected differ from those FillDispatch sets, so old values cannot
// pass for defaults.
TEST_F(SvrTrigTest, BlankStampTakesDefaultsEvenWhenValidationFails) {
  FillDispatch();
  trig.CreateDate = "";
  trig.CreateTime = " ";
  trig.CreateUser = "";
  trig.CreateMacID = "";
  trig.TxTp = "";
  EXPECT_EQ(trig.GenerateSQL(), "3 - Transaction Type is Blank");
  EXPECT_EQ(trig.CreateDate, "2025/03/02");
  EXPECT_EQ(trig.CreateTime, "08:04:09");
  EXPECT_EQ(trig.CreateUser, "ROVUVAD");
  EXPECT_EQ(trig.CreateMacID, "00-00-00-00");

  // Only the type is corrected; the second attempt writes the stamp the failed one filled in.
  trig.TxTp = "DSPINV";
  ASSERT_EQ(trig.GenerateSQL(), "0");
  Execute(trig.ReturnSQL());
  EXPECT_EQ(f.Rows("SELECT [CreateDate], [CreateTime], [CreateUser], [CreateMacID] FROM SvrTrig", " "),
            "2025/03/02 08:04:09 ROVUVAD 00-00-00-00");
}

// Single-mode statements for 001 and 003 serve as the expected text, so fan-out must produce
// exactly the same rows, each followed by " ;". Branches 004 and 005 drop out by category and
// trading flag, 009 by company, and 002 by exclusion.
TEST_F(SvrTrigTest, FanOutSkipsTheExcludedBranch) {
  AddBranches();
  FillDispatch();
  ASSERT_EQ(trig.GenerateSQL(), "0");
  // Copied now, because the next GenerateSQL replaces the statement.
  const std::string for_001 = trig.ReturnSQL();
  trig.Branch = "003";
  ASSERT_EQ(trig.GenerateSQL(), "0");
  const std::string for_003 = trig.ReturnSQL();

  trig.Branch = "";
  trig.AllBranches = "Y";
  trig.ExcludeBranch = "002";
  ASSERT_EQ(trig.GenerateSQL(), "0");
  EXPECT_EQ(trig.ReturnSQL(), for_001 + " ;" + for_003 + " ;");

  Execute(trig.ReturnSQL());
  EXPECT_EQ(Branches(), "001,003");
}

// FillDispatch leaves Branch at 001, yet 002 and 003 are reached too, so the named branch does not
// narrow a fan-out. Branch 002 has a blank category and still counts as trading.
TEST_F(SvrTrigTest, FanOutWithoutExclusionReachesEveryTradingBranch) {
  AddBranches();
  FillDispatch();
  trig.AllBranches = "Y";
  ASSERT_EQ(trig.GenerateSQL(), "0");
  Execute(trig.ReturnSQL());
  EXPECT_EQ(Branches(), "001,002,003");
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig WHERE [CO] = '01' AND [Status] = '0' AND "
                     "[TxTp] = 'DSPINV'"),
            "3");
}

// The exclusion names the very branch being written, and the row is written all the same.
// GenerateSQL also blanks the field, so a later fan-out with the same object has to set it again.
TEST_F(SvrTrigTest, SingleModeIgnoresExcludeBranch) {
  AddBranches();
  FillDispatch();
  trig.ExcludeBranch = "001";
  ASSERT_EQ(trig.GenerateSQL(), "0");
  EXPECT_EQ(trig.ExcludeBranch, "");
  Execute(trig.ReturnSQL());
  EXPECT_EQ(Branches(), "001");
}

// Having no branch left is a success, not an error. Callers must be ready for "0" with an empty
// statement, both when the exclusion removes the last branch and when the company has none.
TEST_F(SvrTrigTest, FanOutWithOnlyTheExcludedBranchWritesNothing) {
  AddBranch("01", "002", "Y", "B");
  FillDispatch();
  trig.AllBranches = "Y";
  trig.ExcludeBranch = "002";
  EXPECT_EQ(trig.GenerateSQL(), "0");
  EXPECT_EQ(trig.ReturnSQL(), "");

  trig.CO = "07";  // a company without branches
  trig.ExcludeBranch = "";
  EXPECT_EQ(trig.GenerateSQL(), "0");
  EXPECT_EQ(trig.ReturnSQL(), "");
}

// Unlike an empty list, a list that cannot be read is reported, with the database's message after
// a carriage return.
TEST_F(SvrTrigTest, UnreadableBranchListBecomesErrorNine) {
  FillDispatch();
  trig.AllBranches = "Y";
  f.Exec("DROP TABLE SysBranch");
  EXPECT_EQ(trig.GenerateSQL(), testing::InEngineWords(f.company(), "9 - SQL Error on Table: SYSBranch:-\rno such table: SYSBranch"));
  EXPECT_EQ(trig.ReturnSQL(), "");
}

// A writer can be reused after Prepare: it returns to single mode with no retries, and keys, stamp
// and statement are empty.
TEST_F(SvrTrigTest, PrepareRestoresDefaults) {
  FillDispatch();
  trig.AllBranches = "Y";
  trig.RetryCnt = 3;
  ASSERT_EQ(trig.GenerateSQL(), "0");
  trig.Prepare();
  EXPECT_EQ(trig.AllBranches, "N");
  EXPECT_EQ(trig.RetryCnt, 0);
  EXPECT_EQ(trig.CO, "");
  EXPECT_EQ(trig.CreateDate, "");
  EXPECT_EQ(trig.ReturnSQL(), "");
}

// Every text of the trigger row, given longer than its column, is written cut
// to the column's width.
TEST_F(SvrTrigTest, OverLongTextsAreCutToTheirColumns) {
  using testing::TextColumn;
  // The process fields are included although FillDispatch leaves them blank, since GiveOverLong
  // supplies a value for each entry.
  const std::vector<TextColumn<TSvrTrig>> texts = {
      {&TSvrTrig::CO, "CO"},
      {&TSvrTrig::Branch, "Branch"},
      {&TSvrTrig::TxTp, "TxTp"},
      {&TSvrTrig::StockCode, "StockCode"},
      {&TSvrTrig::LinkCode, "LinkCode"},
      {&TSvrTrig::Description1, "Description1"},
      {&TSvrTrig::PriceCode, "PriceCode"},
      {&TSvrTrig::Account, "Account"},
      {&TSvrTrig::SubAccount, "SubAccount"},
      {&TSvrTrig::DocNo, "DocNo"},
      {&TSvrTrig::TillNo, "TillNo"},
      {&TSvrTrig::Text1, "Text1"},
      {&TSvrTrig::Text2, "Text2"},
      {&TSvrTrig::Text3, "Text3"},
      {&TSvrTrig::CreateDate, "CreateDate"},
      {&TSvrTrig::CreateTime, "CreateTime"},
      {&TSvrTrig::CreateUser, "CreateUser"},
      {&TSvrTrig::CreateMacID, "CreateMacID"},
      {&TSvrTrig::ProcessDate, "ProcessDate"},
      {&TSvrTrig::ProcessTime, "ProcessTime"},
      {&TSvrTrig::ProcessUser, "ProcessUser"},
      {&TSvrTrig::ProcessMacID, "ProcessMacID"},
  };
  // Leaves trig in single mode, so the over-long branch is written directly and needs no row in
  // SysBranch.
  FillDispatch();
  testing::GiveOverLong(trig, texts);
  ASSERT_EQ(trig.GenerateSQL(), "0");
  Execute(trig.ReturnSQL());
  testing::ExpectCutToColumns(f, "SvrTrig", texts);
}

}  // namespace
}  // namespace halhq
