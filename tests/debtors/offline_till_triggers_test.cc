/*
 * Checks how one request is fanned out into a SvrTrig insert for each offline till of a branch, or
 * of the branches that are not head office. otltrig_Generate only adds statements to batch 1 of
 * the session, and hal_ExecSQL then writes them together, so the tests look at the batch text
 * before that call and at the table after it. Requests that are incomplete, that match no till, or
 * whose reads fail must leave the batch without new rows. The fixture class holds the branch and
 * till data, a valid request and the readers that the parameterised tests share.
 */
#include "debtors/offline_till_triggers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/stamps.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"
#include "support/table_changes.h"

namespace halhq {
namespace {

using ::halhq::testing::InEngineWords;
using ::halhq::testing::SessionFixture;
using ::halhq::testing::TableChanges;

// The statement the fan-out writes for till `till` of branch `branch` on the
// database's day `today`, with the request that VoucherRequest() builds.
std::string VoucherInsert(const std::string& branch, const std::string& till,
                          const std::string& today) {
  // The text is compared character by character, so column order and spacing count. The quotes of
  // O'Brien's are doubled for SQL, and the till number appears twice, as TillNo and again as
  // Text3, in place of the "99" and "zz" that the request carries. The values '0' and 'OTLSVR' are
  // not set by VoucherRequest() and come from otltrig_Init().
  return "INSERT INTO SVRTrig ( [Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], "
         "[Description1], [PriceCode], [Account], [SubAccount], [DocNo], [TillNo], [Text1], "
         "[Text2], [Text3], [CreateDate], [CreateTime], [CreateUser], [CreateMacID], "
         "[ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID], [ReturnMsg], "
         "[SAPRetnCode], [SAPRetnMsg], [SAPKey], [RetryCnt] ) VALUES ( '0','01','" +
         branch + "','OTLSVR','STK','LNK','Share O''Brien''s voucher','P1','ACC','POSVCA',"
         "'V0001','" +
         till + "','t1','t2','" + till +
         "','" + today + "','08:04:09','SYSTEM','TILLPC','','','','','','','','','0') ;";
}

class OfflineTillTriggersTest : public ::testing::Test {
 protected:
  // Company 01: branches 001 and 003 (003 does not trade), head office 002;
  // branch 004 has tills but none offline. Company 02 has an offline till in
  // branch 001 too.
  void AddCompany() {
    // Branch 003 is inserted before 001 so that the expected order, 001 first, cannot come from
    // insertion order alone.
    f.Exec(
        "INSERT INTO SysBranch ([CO], [Branch], [TradingBranch], [BranchCategory]) VALUES "
        "('01', '003', 'N', 'B'), ('01', '001', 'Y', 'B'), ('01', '002', 'Y', 'H'), "
        "('01', '004', 'Y', 'B'), ('02', '001', 'Y', 'B')");
    // Till 07 is inserted before 05 for the same reason. Till 08 of company 02 shares branch
    // number 001, so a read that forgot the company would pick it up.
    f.Exec(
        "INSERT INTO POSTillMaster ([CO], [Branch], [TillNo], [OfflineTill]) VALUES "
        "('01', '001', '07', 'Y'), ('01', '001', '06', 'N'), ('01', '001', '05', 'Y'), "
        "('01', '002', '01', 'Y'), ('01', '003', '09', 'Y'), ('01', '004', '01', 'N'), "
        "('02', '001', '08', 'Y')");
  }

  static OfflineTillRequest VoucherRequest() {
    // Starts from the defaults, which supply the transaction type, the retry count and a branch
    // flag under which a blank branch is refused. Tests then change single fields of this valid
    // request.
    OfflineTillRequest r = otltrig_Init();
    r.CO = "01";
    r.Branch = "001";
    r.StockCode = "STK";
    r.LinkCode = "LNK";
    r.Description1 = "Share O'Brien's voucher";
    r.PriceCode = "P1";
    r.Account = "ACC";
    r.SubAccount = "POSVCA";
    r.DocNo = "V0001";
    r.TillNo = "99";    // not used
    r.Text1 = "t1";
    r.Text2 = "t2";
    r.Text3 = "zz";     // not used
    return r;
  }

  // Branch and till of every SvrTrig row, in the order written.
  std::vector<std::string> Written() {
    // RecID gives the order of writing. Rows of other companies are left out, which lets a test
    // plant a row of company 99 unseen; a stray row of company 02 would be missed too, so the
    // first test also counts the whole table.
    db::ResultSet rs = f.company().Query(
        "SELECT [Branch], [TillNo] FROM SvrTrig WHERE [CO] = '01' ORDER BY [RecID]");
    std::vector<std::string> out;
    for (size_t i = 0; i < rs.RecordCount(); ++i) {
      out.push_back(rs.AsString(i, "Branch") + "/" + rs.AsString(i, "TillNo"));
    }
    return out;
  }

  std::string ErrorFile() {
    // Opened in binary so that line ends reach the comparison unchanged. A missing file gives an
    // empty string, not an error.
    std::ifstream in(f.dir.File("SQL/SQLError-Halcyon.TXT"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  SessionFixture f;
};

// The rows join the caller's pending statements and are written only when
// the caller runs its batch.
TEST_F(OfflineTillTriggersTest, OneBranchAddsARowPerOfflineTillInTillOrder) {
  AddCompany();
  const std::string pending = "UPDATE POSVouchers SET [Status] = 'P' WHERE [VoucherNo] = 'V0001'";
  // Puts a statement of the caller in batch 1 first, so the test can show that the fan-out appends
  // behind it and does not replace it.
  AddSQL(f.session.batch, pending, "NEW");
  OfflineTillRequest r = VoucherRequest();

  ASSERT_TRUE(otltrig_Generate(f.session, r));

  // Generating has only queued the inserts; a row here would mean the fan-out wrote past the
  // caller's batch.
  EXPECT_TRUE(Written().empty());
  const std::string today = ServerDate(f.session);
  // Each statement ends in " ;" and statements are joined by a single line feed, with till 05
  // before 07 and the caller's update still in front.
  EXPECT_EQ(f.session.batch.Text(1), pending + " ;\n" + VoucherInsert("001", "05", today) + "\n" +
                                         VoucherInsert("001", "07", today));
  ASSERT_TRUE(hal_ExecSQL(f.session, 1));
  EXPECT_EQ(Written(), (std::vector<std::string>{"001/05", "001/07"}));
  // Read without a company filter: if till 08 of company 02 had slipped in, this count would be 3.
  db::ResultSet rs = f.company().Query("SELECT * FROM SvrTrig ORDER BY [RecID]");
  ASSERT_EQ(rs.RecordCount(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rs.AsString(i, "Status"), "0");
    EXPECT_EQ(rs.AsString(i, "CO"), "01");
    EXPECT_EQ(rs.AsString(i, "TxTp"), "OTLSVR");
    EXPECT_EQ(rs.AsString(i, "SubAccount"), "POSVCA");
    EXPECT_EQ(rs.AsString(i, "DocNo"), "V0001");
    EXPECT_EQ(rs.AsString(i, "Description1"), "Share O'Brien's voucher");
    // Text3 follows the till of its own row, 05 and then 07, whatever the request held.
    EXPECT_EQ(rs.AsString(i, "Text3"), rs.AsString(i, "TillNo"));
    EXPECT_EQ(rs.AsString(i, "CreateDate"), ServerDate(f.session));
    EXPECT_EQ(rs.AsString(i, "CreateTime"), "08:04:09");
    EXPECT_EQ(rs.AsString(i, "CreateUser"), "SYSTEM");
    EXPECT_EQ(rs.AsString(i, "CreateMacID"), "TILLPC");
    EXPECT_EQ(rs.AsString(i, "ProcessDate"), "");
    EXPECT_EQ(rs.AsInt(i, "RetryCnt"), 0);
  }
  EXPECT_EQ(r.ErrorText, "");
}

TEST_F(OfflineTillTriggersTest, AllBranchesSkipsHeadOfficeButNotNonTradingBranches) {
  AddCompany();
  OfflineTillRequest r = VoucherRequest();
  r.AllBranches = "Y";
  // With the flag at "Y" a blank branch is accepted, as the branches come from SysBranch.
  r.Branch = "";
  r.RetryCnt = 3;

  ASSERT_TRUE(otltrig_Generate(f.session, r));
  ASSERT_TRUE(hal_ExecSQL(f.session, 1));

  // Of company 01, branch 002 is left out for its category H although its till 01 is offline, 003
  // stays in although its trading flag is N, and 004 adds nothing because its only till is not
  // offline.
  EXPECT_EQ(Written(), (std::vector<std::string>{"001/05", "001/07", "003/09"}));
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig WHERE [RetryCnt] = 3"), "3");
  // Branch 004, read last, has no offline till.
  EXPECT_EQ(r.ErrorText, "NO Offline TILLS FOUND ");
}

// One way to spoil a valid request, with the message it must give. The change is a function so
// that a case can alter more than one field.
struct RejectCase {
  const char* name;
  std::function<void(OfflineTillRequest&)> change;
  const char* message;
};

class OfflineTillRejectTest : public OfflineTillTriggersTest,
                              public ::testing::WithParamInterface<RejectCase> {};

TEST_P(OfflineTillRejectTest, RejectsIncompleteRequestWritingNothing) {
  AddCompany();
  OfflineTillRequest r = VoucherRequest();
  GetParam().change(r);

  EXPECT_FALSE(otltrig_Generate(f.session, r));

  // The reason is left both on the request and on the session, so a caller can read it from
  // either.
  EXPECT_EQ(r.ErrorText, GetParam().message);
  EXPECT_EQ(f.session.ErrorText, GetParam().message);
  EXPECT_TRUE(Written().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, OfflineTillRejectTest,
    ::testing::Values(
        RejectCase{"CompanyBlank", [](OfflineTillRequest& r) { r.CO = " "; },
                   "Company Code is Blank"},
        RejectCase{"BranchBlank", [](OfflineTillRequest& r) { r.Branch = "\t"; },
                   "Branch Code is Blank"},
        RejectCase{"TxTpBlank", [](OfflineTillRequest& r) { r.TxTp = ""; },
                   "Transaction Type is Blank"},
        RejectCase{"ActionBlank", [](OfflineTillRequest& r) { r.SubAccount = "  "; },
                   "Sub-Account Transaction Action CANNOT be Blank"},
        RejectCase{"FirstFailingCheckWins",
                   [](OfflineTillRequest& r) {
                     // Company and action are both blank here, and only the company is reported,
                     // which fixes the order of the checks.
                     r.CO = "";
                     r.SubAccount = "";
                   },
                   "Company Code is Blank"},
        RejectCase{"AllBranchesStillNeedsAnAction",
                   [](OfflineTillRequest& r) {
                     // The flag lifts the need for a branch but not for an action, so the blank
                     // action is what gets reported.
                     r.AllBranches = "Y";
                     r.Branch = "";
                     r.SubAccount = "";
                   },
                   "Sub-Account Transaction Action CANNOT be Blank"}),
    [](const ::testing::TestParamInfo<RejectCase>& param) { return param.param.name; });

// A valid request that finds no till. With add_company false the test inserts no branches or
// tills, which tells "no branch" apart from "no offline till".
struct NothingCase {
  const char* name;
  bool add_company;
  const char* all_branches;
  const char* branch;
  const char* error_text;
};

class OfflineTillNothingTest : public OfflineTillTriggersTest,
                               public ::testing::WithParamInterface<NothingCase> {};

TEST_P(OfflineTillNothingTest, AcceptedRequestWithoutTillsWritesNothing) {
  if (GetParam().add_company) AddCompany();
  OfflineTillRequest r = VoucherRequest();
  r.AllBranches = GetParam().all_branches;
  r.Branch = GetParam().branch;

  // Finding no till is a success: the call returns true and error_text serves as a note. Callers
  // must go by the return value, not by whether ErrorText is filled.
  EXPECT_TRUE(otltrig_Generate(f.session, r));

  EXPECT_EQ(r.ErrorText, GetParam().error_text);
  EXPECT_TRUE(f.session.batch.Empty(1));
  EXPECT_TRUE(f.ui.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineTillNothingTest,
    ::testing::Values(
        // Any flag but "N" skips the branch check, yet only "Y" reads every branch.
        NothingCase{"OtherFlagWithBlankBranch", true, "X", "", "NO Offline TILLS FOUND "},
        NothingCase{"BranchWithoutOfflineTills", true, "N", "004", "NO Offline TILLS FOUND "},
        NothingCase{"UnknownBranch", true, "N", "777", "NO Offline TILLS FOUND "},
        NothingCase{"NoBranchAtAll", false, "Y", "", "NO Branch Records FOUND"}),
    [](const ::testing::TestParamInfo<NothingCase>& param) { return param.param.name; });

// Till 07 of branch 001 already has a row that the database allows only
// once: the batch of the request keeps none of its rows, of any branch.
TEST_F(OfflineTillTriggersTest, FailedBatchKeepsNoRowOfTheRequest) {
  AddCompany();
  // Company 99 keeps this row out of Written(), while the index below leaves out the company, so
  // it still collides with till 07 of company 01.
  f.Exec("INSERT INTO SvrTrig ([CO], [Branch], [TillNo]) VALUES ('99', '001', '07')");
  TableChanges changes(f.company());
  changes.UniqueIndex("SvrTrig", "OneRowPerTill", "[Branch], [TillNo]");
  OfflineTillRequest r = VoucherRequest();
  r.AllBranches = "Y";

  // Generating succeeds because the clash only arises when the batch runs. The insert for 001/05
  // comes before the failing 001/07, so an empty result proves that the earlier insert was undone
  // as well.
  ASSERT_TRUE(otltrig_Generate(f.session, r));
  EXPECT_FALSE(hal_ExecSQL(f.session, 1));

  EXPECT_TRUE(Written().empty());
  const std::string today = ServerDate(f.session);
  // The error file receives the whole batch in order, including 003/09, which stands after the
  // statement that failed.
  EXPECT_EQ(ErrorFile(), VoucherInsert("001", "05", today) + "\n" +
                             VoucherInsert("001", "07", today) + "\n" +
                             VoucherInsert("003", "09", today));
}

// A till list or branch list that cannot be read fails the request: the
// caller is told, nothing is added to its batch, and the read is never taken
// for "no offline till".
TEST_F(OfflineTillTriggersTest, FailedReadsFailTheRequestAndAddNothing) {
  AddCompany();
  TableChanges changes(f.company());
  // With the till table gone the branch needs no lookup, so this first failure comes from the till
  // read alone.
  changes.MoveAside("POSTillMaster");
  OfflineTillRequest r = VoucherRequest();

  EXPECT_FALSE(otltrig_Generate(f.session, r));

  // InEngineWords fits the expected text to the wording of the database engine in use. The request
  // and the session get a one-line form, while the operator's message below has a leading line
  // feed and a carriage return before the reason.
  const std::string tills_error = InEngineWords(
      f.company(), "SQL Error on Table: POSTillMaster :-no such table: POSTillMaster");
  EXPECT_EQ(r.ErrorText, tills_error);
  EXPECT_EQ(f.session.ErrorText, tills_error);
  ASSERT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.ui.errors[0].ErrorNo, "999999");
  EXPECT_EQ(f.ui.errors[0].Message,
            InEngineWords(f.company(),
                          "\nSQL Error on Table: POSTillMaster :-\rno such table: POSTillMaster"));
  EXPECT_EQ(f.ui.errors[0].Routine, "otltrig_Read_Offline_Tills");
  EXPECT_EQ(f.ui.errors[0].PrgName, "SysOTLTriggers");
  EXPECT_TRUE(f.session.batch.Empty(1));

  // Every branch: the tills of 001 cannot be read, so 003's rows are not added either.
  r.AllBranches = "Y";
  EXPECT_FALSE(otltrig_Generate(f.session, r));
  EXPECT_EQ(r.ErrorText, tills_error);
  EXPECT_TRUE(f.session.batch.Empty(1));

  // The till table is still missing too, yet the error names SYSBranch, because the branch list is
  // read before any tills.
  changes.MoveAside("SysBranch");
  EXPECT_FALSE(otltrig_Generate(f.session, r));
  EXPECT_EQ(r.ErrorText, InEngineWords(f.company(),
                                       "SQL Error on Table: SYSBranch :-no such table: SYSBranch"));
  // Three failed calls gave three errors. The second call therefore stopped at branch 001; going
  // on to 003 would have reported the missing till table once more.
  ASSERT_EQ(f.ui.errors.size(), 3u);
  EXPECT_EQ(f.ui.errors[2].Routine, "otltrig_Read_Branches");
  EXPECT_TRUE(f.session.batch.Empty(1));
}

}  // namespace
}  // namespace halhq
