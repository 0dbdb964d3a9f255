/*
 * Runs sli_LogIn on a small but complete store and checks what each missing or wrong piece does to
 * it. A test changes the store or session first, logs in, then reads the outcome from the return
 * value, the session's ErrorText and ctx, and the boxes, errors and log lines that the fixture's
 * operator recorded. The kinds of failure differ in what they show: missing data leaves only
 * ErrorText, a bad password or status also shows a box, and a failed table read opens a System
 * Error. Tests that get as far as the accounting period are skipped on the test server, because
 * the period follows the database's date.
 */
#include "context/login.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include <filesystem>

#include "context/context_fixture.h"
#include "support/temp_dir.h"

namespace halhq {
namespace {

// The log-in takes the period of the database's date, which only SQLite can
// hold at the fixture's day.
constexpr const char* kDatabaseDate = "the log-in reads the database's date (2025/03/02 here)";

using testing::ContextFixture;
using testing::kPassword;

TEST(LogInTest, FillsTheCompanyContext) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // Fatal, because the checks below mean nothing without a filled context; the reason is printed
  // with the failure.
  ASSERT_TRUE(sli_LogIn(f.session)) << f.session.ErrorText;

  const ServiceContext& ctx = f.session.ctx;
  EXPECT_EQ(ctx.CO, "01");
  EXPECT_EQ(ctx.Branch, "001");
  EXPECT_EQ(ctx.UserCode, "SYSTEM");
  EXPECT_EQ(ctx.UserName, "Server User");
  EXPECT_EQ(ctx.UserGroup, "ADMIN");
  EXPECT_EQ(ctx.UserDefCO, "01");
  EXPECT_EQ(ctx.UserDefBranch, "001");
  EXPECT_EQ(ctx.AllowViewCost, "Y");  // the user's value over the group's "N"
  // The index is the number in the column name: TenderForm3 goes to element 3, LimitTenderType2 to
  // element 2.
  EXPECT_EQ(ctx.TenderForm[3], "Form3");
  EXPECT_DOUBLE_EQ(ctx.LimitTenderType[2], 150.5);
  EXPECT_EQ(ctx.DefaultPrinter, "Generic / Text Only");
  // The fixture has no cash office till, and that alone is no reason to fail the log-in.
  EXPECT_EQ(ctx.COFTillNo, "");
  EXPECT_EQ(ctx.COName, "Demo Company");
  EXPECT_EQ(ctx.COBusAddress[1], "1 Main Road");
  EXPECT_EQ(ctx.COPostAddress[4], "PO Box 4");
  EXPECT_EQ(ctx.COVatNo, "4123");
  EXPECT_EQ(ctx.BRName, "Head Office");
  EXPECT_EQ(ctx.BRBusAddress[2], "Suburb");
  EXPECT_EQ(ctx.TradingBranch, "Y");
  EXPECT_EQ(ctx.BranchCategory, "H");
  // The date 2025/03/02 lies between 2025/03/01 and 2025/03/31, which selects 202503 and not the
  // equally open 202502.
  EXPECT_EQ(ctx.CurrentAP, 202503);
  EXPECT_EQ(ctx.APFromDate, "2025/03/01");
  EXPECT_EQ(ctx.APToDate, "2025/03/31");
  EXPECT_FALSE(ctx.PeriodError);
  ASSERT_EQ(f.session.vat.size(), 2u);
  // The fixture inserts rate Z before S, so finding S first shows that the rates are not taken in
  // insertion order.
  EXPECT_EQ(f.session.vat[0].VATCode, "S");
  // A successful log-in is silent: no box, no error window and no log line.
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_TRUE(f.ui.errors.empty());
  EXPECT_TRUE(f.ui.log.empty());
}

TEST(LogInTest, CashOfficeTillOfTheUsersDefaultBranch) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // Both tills belong to SYSTEM and differ by branch, so a search by user alone could pick the
  // wrong one.
  f.Exec(
      "INSERT INTO POSCOFTillMst ([CO], [Branch], [COFTillNo], [Name], [VisUser]) VALUES "
      "('01', '001', 'C1', 'Cash Office', 'SYSTEM'), ('01', '002', 'C2', 'Other', 'SYSTEM')");
  // An old value in the context must be replaced, not kept.
  f.session.ctx.COFTillNo = "stale";
  ASSERT_TRUE(sli_LogIn(f.session));
  EXPECT_EQ(f.session.ctx.COFTillNo, "C1");
  EXPECT_EQ(f.session.ctx.COFTillName, "Cash Office");
}

// A store missing something the log-in needs: the log-in stops with the
// reason in ErrorText and shows nothing.
struct MissingCase {
  const char* name;
  const char* sql;
  const char* error_text;
  // True only when the period exists but may not be used; a period that is not defined at all
  // leaves the flag false.
  bool period_error;
};

class LogInMissingTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(LogInMissingTest, StopsWithTheReason) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  const MissingCase& c = GetParam();
  ContextFixture f;
  // Takes one thing away from a store that is otherwise complete, so the reason can come only from
  // the step that misses it.
  f.Exec(c.sql);
  EXPECT_FALSE(sli_LogIn(f.session));
  EXPECT_EQ(f.session.ErrorText, c.error_text);
  EXPECT_EQ(f.session.ctx.PeriodError, c.period_error);
  EXPECT_TRUE(f.ui.boxes.empty());
  EXPECT_TRUE(f.ui.errors.empty());
}

// NoPeriod removes 202503 alone: the open 202502 is still there and must not be used in its place.
// InactivePeriod leaves the period open, so being open is not enough.
INSTANTIATE_TEST_SUITE_P(
    Steps, LogInMissingTest,
    ::testing::Values(
        MissingCase{"NoUser", "DELETE FROM SysUser", "The User Code is INVALID. [SYSTEM]", false},
        MissingCase{"NoGroup", "DELETE FROM SysUserGroup",
                    "User Group : [01] ADMIN for User : SYSTEM WAS NOT FOUND", false},
        MissingCase{"NoAccess", "DELETE FROM SysUserComp",
                    "This User is NOT Allowed Access to :-\rCompany : 01 - Branch : 001", false},
        MissingCase{"NoCompany", "DELETE FROM SysCompany", "Company Data NOT FOUND for Company: 01",
                    false},
        MissingCase{"NoBranch", "DELETE FROM SysBranch",
                    "Branch Data NOT FOUND for Branch : [01] - 001", false},
        MissingCase{"NoPeriod", "DELETE FROM SYSAP WHERE [AP] = 202503",
                    "Accounting Period NOT Defined for Date : 2025/03/02", false},
        MissingCase{"InactivePeriod", "UPDATE SYSAP SET [APActive] = 'N' WHERE [AP] = 202503",
                    "Accounting Period for : 2025/03/02 is NOT ACTIVE", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LogInTest, ReconnectsTheCommonDatabase) {
  ContextFixture f;
  // The log-in connects to Common again with these settings, although the fixture already has it
  // open. It fails before any date is read, so this test needs no skip.
  f.session.env.Common.DBName = "missing.db";
  EXPECT_FALSE(sli_LogIn(f.session));
  // Only the fixed start is compared, because the text after "Reason: " depends on the database
  // engine.
  EXPECT_TRUE(f.session.ErrorText.starts_with(
      "DataUCMN.CommonConnect - Failed to connect to database [missing.db]. Reason: "))
      << f.session.ErrorText;
}

TEST(LogInTest, UtilityModuleSkipsTheCompanyAccessCheck) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // The same deletion stops an ordinary log-in in the NoAccess case above; only the module code
  // makes the difference here.
  f.Exec("DELETE FROM SysUserComp");
  f.session.env.ModuleCode = "UTL";
  EXPECT_TRUE(sli_LogIn(f.session)) << f.session.ErrorText;
  EXPECT_EQ(f.session.ctx.Branch, "001");
}

// Password and status: a failure shows an error box whose text is also the
// reason in ErrorText (the cycle logs it); the passwords are compared trimmed.
struct UserCase {
  const char* name;
  const char* stored_password;
  const char* service_password;
  const char* status;
  const char* box;  // nullptr: the log-in succeeds
};

class LogInUserTest : public ::testing::TestWithParam<UserCase> {};

TEST_P(LogInUserTest, ChecksPasswordAndStatus) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  const UserCase& c = GetParam();
  ContextFixture f;
  // No WHERE is needed, as the fixture has a single user.
  f.Exec("UPDATE SysUser SET [UserPswd] = " + QuotedStr(c.stored_password) +
         ", [Status] = " + QuotedStr(c.status));
  f.session.env.ServicePswd = c.service_password;
  // The expected box also gives the expected result: no box means that the log-in succeeds.
  EXPECT_EQ(sli_LogIn(f.session), c.box == nullptr);
  if (c.box) {
    // Comparing the whole list also shows that exactly one box appeared.
    EXPECT_EQ(f.ui.boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(f.session.ErrorText, c.box);
  } else {
    EXPECT_TRUE(f.ui.boxes.empty());
  }
}

// WrongPasswordBeforeStatus has both faults and must show the password box alone, so the password
// is checked before the status. The two cases with blanks cover the trimming on either side,
// stored and configured.
INSTANTIATE_TEST_SUITE_P(
    Users, LogInUserTest,
    ::testing::Values(
        UserCase{"Matching", "Secret#1", "Secret#1", "A", nullptr},
        UserCase{"StoredWithTrailingBlanks", "Secret#1   ", "Secret#1", "A", nullptr},
        UserCase{"ConfiguredWithBlanks", "Secret#1", " Secret#1  ", "A", nullptr},
        UserCase{"WrongPassword", "Secret#1", "Secret#2", "A", "Password is INVALID"},
        UserCase{"CaseMatters", "Secret#1", "secret#1", "A", "Password is INVALID"},
        UserCase{"Inactive", "Secret#1", "Secret#1", "I", "The User as marked as INACTIVE"},
        UserCase{"WrongPasswordBeforeStatus", "Secret#1", "x", "I", "Password is INVALID"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LogInTest, SharedBranchesDefaultToTheBranch) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // The row belongs to branch 002. If the branch were ignored in the search, SHSTK would come out
  // as 009 and not 001.
  f.Exec("INSERT INTO SysBRShare ([CO], [Branch], [SHSTK]) VALUES ('01', '002', '009')");
  ASSERT_TRUE(sli_LogIn(f.session));
  const ServiceContext& c = f.session.ctx;
  for (const std::string& shared : {c.SHSTK, c.SHCRD, c.SHDEB, c.SHGLG, c.SHPUR, c.SHVIP}) {
    EXPECT_EQ(shared, "001");
  }
}

TEST(LogInTest, SharedBranchesFromTheBranchesRow) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // Each filled column has a value of its own, so two columns mixed up would be noticed.
  f.Exec(
      "INSERT INTO SysBRShare ([CO], [Branch], [SHSTK], [SHCRD], [SHDEB], [SHGLG], [SHPUR], "
      "[SHVIP]) VALUES ('01', '001', '100', '', '300', '400', '500', '600')");
  ASSERT_TRUE(sli_LogIn(f.session));
  const ServiceContext& c = f.session.ctx;
  EXPECT_EQ(c.SHSTK, "100");
  EXPECT_EQ(c.SHCRD, "001");  // blank in the row: the branch itself
  EXPECT_EQ(c.SHDEB, "300");
  EXPECT_EQ(c.SHGLG, "400");
  EXPECT_EQ(c.SHPUR, "500");
  EXPECT_EQ(c.SHVIP, "600");
}

TEST(LogInTest, PeriodThatIsNotOpenOpensItself) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // Both flags are off, and opening the period must set both. This differs from the InactivePeriod
  // case, where a period that is already open but not active stops the log-in.
  f.Exec("UPDATE SYSAP SET [APOpen] = 'N', [APActive] = 'N' WHERE [AP] = 202503");
  ASSERT_TRUE(sli_LogIn(f.session)) << f.session.ErrorText;
  EXPECT_EQ(f.session.ctx.CurrentAP, 202503);
  EXPECT_FALSE(f.session.ctx.PeriodError);
  // The two flags are joined into one text, so a single comparison covers both.
  EXPECT_EQ(f.Scalar("SELECT [APOpen] || [APActive] FROM SYSAP WHERE [AP] = 202503"), "YY");
  EXPECT_TRUE(f.ui.boxes.empty());
}

TEST(LogInTest, PeriodWithoutAnEarlierOneStaysClosed) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // Opening a period depends on an earlier one. With 202502 gone, 202503 cannot open itself and
  // the log-in has to stop.
  f.Exec("DELETE FROM SYSAP WHERE [AP] = 202502");
  f.Exec("UPDATE SYSAP SET [APOpen] = 'N' WHERE [AP] = 202503");
  EXPECT_FALSE(sli_LogIn(f.session));
  EXPECT_EQ(f.ui.boxes,
            std::vector<std::string>{"Accounting Periods NOT Defined for : 202503 and After"});
  // The box and the reason differ here: the box reports the missing periods, ErrorText the closed
  // one.
  EXPECT_EQ(f.session.ErrorText, "Accounting Period for : 2025/03/02 is NOT OPEN");
  EXPECT_TRUE(f.session.ctx.PeriodError);
  // The failed attempt must leave the stored flag as it was.
  EXPECT_EQ(f.Scalar("SELECT [APOpen] FROM SYSAP WHERE [AP] = 202503"), "N");
}

TEST(LogInTest, BlankBankParameterReadsNoBank) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  f.Exec("DROP TABLE GLGBankMaster");  // a read would fail
  f.session.ctx.BankName = "Old Bank";
  ASSERT_TRUE(sli_LogIn(f.session));
  // The old name must be cleared even though no bank is read.
  EXPECT_EQ(f.session.ctx.BankName, "");
  EXPECT_TRUE(f.ui.errors.empty());
}

TEST(LogInTest, BankParameterLoadsTheDefaultBank) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  // Gives the bank parameter the value FNB, which is then the BankCode looked up in GLGBankMaster
  // for company 01.
  f.AddParamDefault("C", "", 69, "Default bank", "FNB");
  f.Exec(
      "INSERT INTO GLGBankMaster ([CO], [BankCode], [BankName], [BranchCode], [BankAccNo]) "
      "VALUES ('01', 'FNB', 'First Bank', '250655', '62000001')");
  ASSERT_TRUE(sli_LogIn(f.session));
  EXPECT_EQ(f.session.ctx.BankName, "First Bank");
  EXPECT_EQ(f.session.ctx.BankBranchCode, "250655");
  EXPECT_EQ(f.session.ctx.BankAccNo, "62000001");
}

TEST(LogInTest, FailedParameterLoadIsLoggedAndTheLogInGoesOn) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  f.Exec("DELETE FROM SysTax");
  // The missing VAT rates are only logged; the log-in still succeeds.
  EXPECT_TRUE(sli_LogIn(f.session));
  EXPECT_TRUE(f.ui.Logged("Parameter Load ERROR: NO VAT Rates Found."))
      << ::testing::PrintToString(f.ui.log);
}

// A table the log-in reads is missing: the System Error window names the
// step, and the log-in fails (the default bank alone lets it go on).
struct DbErrorCase {
  const char* name;
  const char* table;
  const char* code;
  const char* message;
  const char* program;
  const char* routine;
  // What sli_LogIn must return although the System Error was shown.
  bool logged_in;
};

class LogInDbErrorTest : public ::testing::TestWithParam<DbErrorCase> {};

TEST_P(LogInDbErrorTest, ShowsASystemError) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  const DbErrorCase& c = GetParam();
  ContextFixture f;
  // Set for every case, since without a bank parameter GLGBankMaster is not read and dropping it
  // would raise no error.
  f.AddParamDefault("C", "", 69, "Default bank", "FNB");
  f.Exec(std::string("DROP TABLE ") + c.table);
  EXPECT_EQ(sli_LogIn(f.session), c.logged_in);
  // Fatal, because the next line takes the first element. It also shows that one missing table
  // opens one window, not a series of them.
  ASSERT_EQ(f.ui.errors.size(), 1u);
  const SystemErrorReport& r = f.ui.errors[0];
  EXPECT_EQ(r.ErrorNo, c.code);
  // The window's message is a line feed, the step's own text ending in a carriage return, then the
  // engine's wording for the missing table.
  EXPECT_EQ(r.Message, std::string("\n") + c.message + testing::NoSuchTable(f.company(), c.table));
  EXPECT_EQ(r.PrgName, c.program);
  EXPECT_EQ(r.Routine, c.routine);
  // A failed log-in always says why, also after the window has closed.
  if (!c.logged_in) {
    EXPECT_NE(f.session.ErrorText, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LogInDbErrorTest,
    ::testing::Values(
        DbErrorCase{"SysUser", "SysUser", "999999", "SQL Error reading Table: SysUser\r",
                    "DataUHAL", "sli_VerifyUser", false},
        DbErrorCase{"SysUserGroup", "SysUserGroup", "999999",
                    "SQL Error reading Table: SysUserGroup\r", "DataUHAL", "sli_VerifyUser", false},
        DbErrorCase{"POSCOFTillMst", "POSCOFTillMst", "999999",
                    "SQL Error on Table: POSCOFTillMst :-\r", "MAIN000", "Get_CashOffice_Data",
                    false},
        DbErrorCase{"SysUserComp", "SysUserComp", "999999",
                    "SQL Error reading Table: SysUserComp\r", "DataUHAL", "sli_VerifyUserCompany",
                    false},
        DbErrorCase{"SysCompany", "SysCompany", "999999", "SQL Error on Table: SysCompany:\r",
                    "DataUHAL", "sli_LoadCompany", false},
        DbErrorCase{"SysBranch", "SysBranch", "999999", "SQL Error on Table: SysBranch:\r",
                    "DataUHAL", "sli_LoadBranch", false},
        DbErrorCase{"SYSAP", "SYSAP", "500009", "SQL Error on Table: SYSAP :-\r", "SysLogIn",
                    "sli_GetPeriod", false},
        DbErrorCase{"SysBRShare", "SysBRShare", "500007", "SQL Error on Table: SysBRShare\r",
                    "SysLogIn", "sli_SharedBranches", false},
        DbErrorCase{"GLGBankMaster", "GLGBankMaster", "999999",
                    "SQL Error on Table: GLGBankMaster :-\r", "DataUHAL", "sli_LoadDefaultBank",
                    true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LogInTest, SysUserErrorIsPassedOnAsTheReason) {
  ContextFixture f;
  f.Exec("DROP TABLE SysUser");
  EXPECT_FALSE(sli_LogIn(f.session));
  // ErrorText holds the engine's wording alone, without the "SQL Error reading Table" line that
  // the window gets. The user is read before the period, so the test needs no skip.
  EXPECT_EQ(f.session.ErrorText, testing::NoSuchTable(f.company(), "SysUser"));
}

TEST(LogInTest, InactivePeriodSetsPeriodErrorOnlyUntilTheNextLogIn) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  ContextFixture f;
  f.Exec("UPDATE SYSAP SET [APActive] = 'N' WHERE [AP] = 202503");
  EXPECT_FALSE(sli_LogIn(f.session));
  // The second log-in uses the same session, so the flag left by the first one must be reset by
  // the log-in itself.
  f.Exec("UPDATE SYSAP SET [APActive] = 'Y' WHERE [AP] = 202503");
  EXPECT_TRUE(sli_LogIn(f.session));
  EXPECT_FALSE(f.session.ctx.PeriodError);
}

// Everything the operator is shown or the program writes, as one text.
std::string EverythingShown(const ContextFixture& f) {
  // Puts the session's error texts, all that the operator recorded and the files under the
  // fixture's directory into one text, so that one search covers them.
  std::string all = f.session.ErrorText + f.session.ErrorComment + f.session.ErrorLogMsg;
  for (const auto& line : f.ui.log) all += line;
  for (const auto& box : f.ui.boxes) all += box;
  for (const auto& prompt : f.ui.prompts) all += prompt;
  for (const auto& r : f.ui.errors) {
    all += r.ErrorNo + r.Message + r.Comment + r.PrgName + r.Routine + r.LogMsg + r.Version;
  }
  // The database files are left out because SysUser holds the password as data. Matching by the
  // start of the name also leaves out the side files that SQLite puts next to a database, such as
  // a journal.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(f.dir.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !name.starts_with("common.db") &&
        !name.starts_with("company.db")) {
      all += testing::ReadFile(entry.path().string());
    }
  }
  return all;
}

TEST(LogInTest, PasswordsAreNeverShownOrWritten) {
  SKIP_ON_TEST_SERVER(kDatabaseDate);
  struct Setup {
    std::string sql;
    // A wrong password stops the log-in before the period step, so no file is expected then.
    bool writes_error_file;  // with the right password
  };
  // The last setup rebuilds SYSAP with a CHECK that refuses 'Y' in APOpen. Period 202503 is closed
  // and has an earlier one, so the log-in tries to open it and the update fails.
  const Setup setups[] = {
      {"", false},                                   // success
      {"UPDATE SysUser SET [Status] = 'I'", false},  // inactive user
      {"DELETE FROM SysTax", false},                 // logged parameter failure
      {"DROP TABLE SysUserGroup", false},            // System Error
      {"DROP TABLE SYSAP; CREATE TABLE SYSAP ([CO], [AP] INTEGER, [FromDate], [ToDate], "
       "[APOpen] CHECK ([APOpen] <> 'Y'), [APActive]); INSERT INTO SYSAP VALUES "
       "('01', 202502, '2025/02/01', '2025/02/28', 'N', 'Y'), "
       "('01', 202503, '2025/03/01', '2025/03/31', 'N', 'Y')",
       true},  // the period update fails: SQL error box and error file
  };
  for (const Setup& setup : setups) {
    // Each setup runs once with the right password and once with a wrong one, as a rejected
    // password must not be repeated to the operator either.
    for (const char* service_password : {kPassword, "Wr0ng#Secret"}) {
      ContextFixture f;
      f.Exec(setup.sql);
      f.session.env.ServicePswd = service_password;
      // The result is ignored, since some setups log in and others do not.
      sli_LogIn(f.session);
      // This compares pointers, not text; it works because the list above holds kPassword itself.
      if (setup.writes_error_file && service_password == kPassword) {
        // Makes sure that the failing update really wrote its file, so that this setup does
        // exercise the error file.
        EXPECT_NE(testing::ReadFile(f.session.env.ExePath + "SQL/SQLError-Halcyon.TXT"), "");
      }
      const std::string all = EverythingShown(f);
      // Both passwords are searched for in every run, the stored one and the wrong one, whichever
      // of them was used.
      EXPECT_EQ(all.find(kPassword), std::string::npos) << setup.sql;
      EXPECT_EQ(all.find("Wr0ng#Secret"), std::string::npos) << setup.sql;
    }
  }
}

}  // namespace
}  // namespace halhq
