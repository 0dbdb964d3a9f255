/*
 * Checks how document numbers are issued, from the argument checks to the counter in
 * HalcyonDocNumbers. Bad arguments raise a LookupError before the table is touched; good ones
 * raise the counter of their series and return the new number as text. A failure of the database
 * itself comes through as a db::DbError instead, which RaisedMessage does not catch. Each test
 * builds its own ContextFixture, so a series starts at 1 unless the test puts a counter row there
 * first.
 */
#include "context/doc_numbers.h"

#include <gtest/gtest.h>

#include "context/context_fixture.h"
#include "context/lookup_error.h"
#include "core/sql_text.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using testing::ContextFixture;

// The message of the LookupError that the call raises; "" when none.
std::string RaisedMessage(Session& session, const std::string& co, const std::string& branch,
                          const std::string& mod_code, const std::string& tx_tp) {
  // The number is dropped, since only the message matters here. Any other exception type passes
  // through and fails the test.
  try {
    sld_GenerateDocNo(session, co, branch, mod_code, tx_tp);
  } catch (const LookupError& e) {
    return e.what();
  }
  return "";
}

// One set of bad arguments with the full text it must raise; `name` becomes the last part of the
// test's name.
struct CheckCase {
  const char* name;
  const char* co;
  const char* branch;
  const char* mod_code;
  const char* tx_tp;
  const char* message;
};

class DocNoCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DocNoCheckTest, FailsBeforeAnyDatabaseCall) {
  const CheckCase& c = GetParam();
  ContextFixture f;
  EXPECT_EQ(RaisedMessage(f.session, c.co, c.branch, c.mod_code, c.tx_tp), c.message);
  // A call that had reached the counter would have left a row for its series.
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM HalcyonDocNumbers"), "0");
}

// Several cases have more than one bad argument, which fixes the order of the checks: company,
// branch, module, then type. BlankCO leaves all four blank and must name CO; LongBranch passes the
// padded " 01 " and must name BRANCH. The message quotes a value as it was given, as the leading
// blank in LongTxTp shows.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DocNoCheckTest,
    ::testing::Values(
        CheckCase{"EmptyCO", "", "001", "GLG", "GLGTRC",
                  "SysLoadData.sld_GenerateDocNo] Invalid CO parameter: empty or null."},
        CheckCase{"BlankCO", "   ", "", "", "",
                  "SysLoadData.sld_GenerateDocNo] Invalid CO parameter: empty or null."},
        CheckCase{"LongCO", "01234567890", "", "GLG", "GLGTRC",
                  "SysLoadData.sld_GenerateDocNo] CO parameter exceeds 10 characters: "
                  "\"01234567890\"."},
        CheckCase{"BlankBranch", "01", " ", "GLG", "GLGTRC",
                  "SysLoadData.sld_GenerateDocNo] Invalid BRANCH parameter: empty or null."},
        CheckCase{"LongBranch", " 01 ", "BRANCH0001X", "", "",
                  "SysLoadData.sld_GenerateDocNo] BRANCH parameter exceeds 10 characters: "
                  "\"BRANCH0001X\"."},
        CheckCase{"BlankModCode", "01", "001", "", "GLGTRC",
                  "SysLoadData.sld_GenerateDocNo] Invalid MODCODE parameter: empty or null."},
        CheckCase{"LongModCode", "01", "001", "GLGX", "",
                  "SysLoadData.sld_GenerateDocNo] MODCODE parameter exceeds 3 characters: "
                  "\"GLGX\"."},
        CheckCase{"BlankTxTp", "01", "001", "GLG", "\t",
                  "SysLoadData.sld_GenerateDocNo] Invalid TXTP parameter: empty or null."},
        CheckCase{"LongTxTp", "01", "001", "GLG", " GLGTRCX",
                  "SysLoadData.sld_GenerateDocNo] TXTP parameter exceeds 6 characters: "
                  "\" GLGTRCX\"."}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DocNoTest, LongCOFailsEvenWithoutACompanyConnection) {
  ContextFixture f;
  // With the connection gone no number could be issued, so getting the length message shows that
  // the check needs no database.
  f.session.db.halcyon.reset();
  EXPECT_EQ(RaisedMessage(f.session, "ABCDEFGHIJK", "001", "GLG", "GLGTRC"),
            "SysLoadData.sld_GenerateDocNo] CO parameter exceeds 10 characters: "
            "\"ABCDEFGHIJK\".");
}

TEST(DocNoTest, IssuesTheNextNumberOfEachSeries) {
  ContextFixture f;
  EXPECT_EQ(sld_GenerateDocNo(f.session, "01", "001", "GLG", "GLGTRC"), "1");
  EXPECT_EQ(sld_GenerateDocNo(f.session, "01", "001", "GLG", "GLGTRC"), "2");
  // Another branch is another series: it starts at 1 and does not disturb branch 001, which goes
  // on with 3.
  EXPECT_EQ(sld_GenerateDocNo(f.session, "01", "002", "GLG", "GLGTRC"), "1");
  EXPECT_EQ(sld_GenerateDocNo(f.session, "01", "001", "GLG", "GLGTRC"), "3");
}

TEST(DocNoTest, PaddedTxTpPassesAndIsSentUntrimmed) {
  ContextFixture f;
  // Store files cut trailing blanks off index keys; without that trigger the
  // counter row shows the type as the call sent it. The server's DDL has no
  // such trigger.
  if (!testing::OnTestServer()) f.Exec("DROP TRIGGER [TR_HalcyonDocNumbers_TrimKeysOnInsert]");
  // The value is eight characters long with its two blanks and still passes the limit of six, so
  // the blanks do not count towards the length.
  EXPECT_EQ(sld_GenerateDocNo(f.session, "01", "001", "GLG", "GLGTRC  "), "1");
  // SQLite keeps the blanks; SQL Server cuts the value to the procedure's
  // varchar(6) parameter. Either way it is the same series.
  EXPECT_EQ(f.Scalar("SELECT [TxTp] FROM HalcyonDocNumbers"),
            testing::OnTestServer() ? "GLGTRC" : "GLGTRC  ");
  // Getting 2 and not 1 shows that the padded and the plain type share one counter.
  EXPECT_EQ(sld_GenerateDocNo(f.session, "01", "001", "GLG", "GLGTRC"), "2");
}

TEST(DocNoTest, NumberZeroIsAnError) {
  ContextFixture f;
  // Starting the counter at -1 makes the next number 0, which must be refused and not handed out
  // as a document number.
  f.Exec(
      "INSERT INTO HalcyonDocNumbers ([CO], [Branch], [ModCode], [TxTp], [Number]) "
      "VALUES ('01', '001', 'GLG', 'GLGTRC', -1)");
  // Two messages joined by a carriage return: the outer one names the procedure, the inner one
  // gives the reason.
  EXPECT_EQ(RaisedMessage(f.session, "01", "001", "GLG", "GLGTRC"),
            "SysLoadData.sld_GenerateDocNo] SQL Error executing HALCYON_GENERATE_NUMBER for "
            "\"GLG\"/\"GLGTRC\".\rSysLoadData.sld_GenerateDocNo] Failed to generate document "
            "number for \"GLG\"/\"GLGTRC\".");
}

TEST(DocNoTest, ProcedureErrorIsTheDatabasesOwn) {
  ContextFixture f;
  f.Exec("DROP TABLE HalcyonDocNumbers");
  try {
    sld_GenerateDocNo(f.session, "01", "001", "GLG", "GLGTRC");
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "no error raised";
  } catch (const db::DbError& e) {
    // The engine's own wording, naming the table.
    EXPECT_NE(UpperCase(e.what()).find("HALCYONDOCNUMBERS"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace halhq
