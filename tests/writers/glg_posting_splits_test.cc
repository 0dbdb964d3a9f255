#include <gtest/gtest.h>

#include "support/test_databases.h"

#include <filesystem>

#include "glg_fixture.h"
#include "support/query_text.h"
#include "support/table_changes.h"
#include "writers/glg_posting.h"

namespace halhq {
namespace {

using testing::kMainInsert;
using testing::kSplitInsert;
using testing::ReadFile;

// The working directory moved into the fixture's folder for one test, where
// a failed split deletion leaves SQLLocal.TXT.
class ScopedWorkingDir {
 public:
  explicit ScopedWorkingDir(const std::filesystem::path& dir)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ScopedWorkingDir() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

// A payment of 115.00 to account 1000, spread by split set 7 over accounts
// 6100 and 6200 (a row without account between them); set 8 and company 02's
// set 7 belong to other postings.
class GlgSplitTest : public ::testing::Test, public testing::GlgFixture {
 protected:
  GlgSplitTest() {
    ExecTill(
        "INSERT INTO TempGLGSplits ([CO], [GLSplitNo], [GLAccNo], [Amount], "
        "[VATAmount], "
        "[Details]) VALUES ('01', 7, 6100, 60, 0, 'Fuel'), ('01', 7, 0, 99, 0, "
        "'No account'), "
        "('01', 7, 6200, 63.25, 8.25, ''), ('01', 8, 6100, 1, 0, ''), "
        "('02', 7, 6100, 5, 0, '')");
    Payment();
    posting.SplitPost = true;
    posting.GLSplitNo = 7;
    posting.SplitDRCR = "C";
  }
  std::string SplitsLeft() {
    return testing::RowsText(*till, "SELECT [CO], [GLSplitNo] FROM TempGLGSplits ORDER BY [RecID]",
                             "/");
  }
};

TEST_F(GlgSplitTest, SplitRowsArePostedAndTheSetDeleted) {
  ASSERT_EQ(posting.GenerateSQL(), "0");

  EXPECT_EQ(
      posting.ReturnSQL(),
      kMainInsert +
          "'01','1000','0','42','202503','2025/03/02','DEBPMT','Cash "
          "sale','115','0','115',"
          "'D','001','Till "
          "3','CASH','INV001','','','','','S','0','','N','N','','0',"
          "'2025/03/02','2025/03/02','08:04:09','SYSTEM','00-00-00-00');" +
          kSplitInsert +
          "'01','6100','0','42','202503','2025/03/"
          "02','DEBPMT','Fuel','0','60','60','C',"
          "'001','Till "
          "3','CASH','INV001','','','','','S','0','','N','N','','2025/03/02',"
          "'2025/03/02','08:04:09','SYSTEM','00-00-00-00');" +
          kSplitInsert +
          "'01','6200','0','42','202503','2025/03/02','DEBPMT','Cash "
          "sale','0','55','55',"
          "'C','001','Till "
          "3','CASH','INV001','','','','','S','8.25','','N','N','',"
          "'2025/03/02','2025/03/02','08:04:09','SYSTEM','00-00-00-00');");
  EXPECT_EQ(SplitsLeft(), "01/8,02/7");
  f.Exec(posting.ReturnSQL());
  EXPECT_EQ(
      f.Rows("SELECT SUM([Debit]), SUM([Credit]) FROM GLGAccTxans", "/"),
      "115/115");
}

TEST_F(GlgSplitTest, SplitsCountInTheBalanceCheck) {
  ExecTill("UPDATE TempGLGSplits SET [Amount] = 64 WHERE [GLAccNo] = 6200");
  EXPECT_EQ(posting.GenerateSQL(),
            "999 - TxTp : DEBPMT - Account: CASH - DocNo: INV001\r"
            "Dr/Cr Posting Mismatch. DR = 115 - CR = 115.75");
  EXPECT_EQ(SplitsLeft(), "01/7,01/7,01/7,01/8,02/7");
}

// The missing account is found only while building the rows, after the
// trace number was taken; the set stays for a later attempt.
TEST_F(GlgSplitTest, MissingSplitAccountFailsAndKeepsTheSet) {
  ExecTill(
      "UPDATE TempGLGSplits SET [GLAccNo] = 7777, [Amount] = 0.05, [VATAmount] "
      "= 0 "
      "WHERE [GLAccNo] = 6200");
  ExecTill("UPDATE TempGLGSplits SET [Amount] = 115 WHERE [Details] = 'Fuel'");

  EXPECT_EQ(posting.GenerateSQL(),
            "80 - Contra GL Account NOT FOUND for : [01] - 7777");

  EXPECT_EQ(Counter(), "42");
  EXPECT_EQ(SplitsLeft(), "01/7,01/7,01/7,01/8,02/7");
}

TEST_F(GlgSplitTest, UnreadableSplitSetFails) {
  ExecTill("DROP TABLE TempGLGSplits");
  CashSale(115);  // balanced without the splits
  posting.SplitPost = true;
  posting.GLSplitNo = 7;

  EXPECT_EQ(
      posting.GenerateSQL(),
      testing::InEngineWords(*till, "91 - SQL Error Reading : TempGLGSPlits\rno such table: TempGLGSplits"));
  EXPECT_EQ(Counter(), "42");
}

TEST_F(GlgSplitTest, NoTillConnectionFailsLikeAnUnreadableSet) {
  TGlgPosting without_till(f.company(), nullptr, f.clock);
  without_till.CO = "01";
  without_till.TxTp = "POSCSH";
  without_till.TranDate = "2025/03/02";
  without_till.SourceBranch = "001";
  without_till.AmntIncl = 115;
  without_till.AmntExcl = 100;
  without_till.AmntTax = 15;
  without_till.SplitPost = true;
  without_till.GLSplitNo = 7;

  EXPECT_EQ(without_till.GenerateSQL(),
            "91 - SQL Error Reading : TempGLGSPlits\rNot connected to the "
            "local till database");
  EXPECT_EQ(without_till.GLTrace(), 42);
}

// The till's table is a read-only view here, so the set reads but cannot be
// deleted.
TEST_F(GlgSplitTest, FailedDeletionIsSavedAndThePostingStands) {
  testing::TableChanges changes(*till);
  changes.ReadOnlyView("TempGLGSplits");
  ScopedWorkingDir in(f.dir.path());

  EXPECT_EQ(posting.GenerateSQL(), "0");

  EXPECT_EQ(ReadFile(f.dir.File("SQLLocal.TXT")),
            "DELETE FROM TempGLGSplits  WHERE [CO] = '01' AND GLSplitNo = '7'");
  EXPECT_FALSE(till->InTransaction());
  EXPECT_EQ(SplitsLeft(), "01/7,01/7,01/7,01/8,02/7");
}

// The till connection already inside the caller's transaction: the deletion
// is not committed with the caller's work but saved for the operator.
TEST_F(GlgSplitTest, DeletionNeverCommitsTheCallersTillTransaction) {
  till->Begin();
  ExecTill("INSERT INTO TempGLGSplits ([CO], [GLSplitNo]) VALUES ('01', 9)");
  ScopedWorkingDir in(f.dir.path());

  EXPECT_EQ(posting.GenerateSQL(), "0");

  EXPECT_EQ(ReadFile(f.dir.File("SQLLocal.TXT")),
            "DELETE FROM TempGLGSplits  WHERE [CO] = '01' AND GLSplitNo = '7'");
  ASSERT_TRUE(till->InTransaction());
  till->Rollback();
  EXPECT_EQ(SplitsLeft(), "01/7,01/7,01/7,01/8,02/7");
}

}  // namespace
}  // namespace halhq
