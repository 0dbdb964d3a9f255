// The check of the texts the SQL Server backend sends: a NUL byte or invalid
// UTF-8 refused with the table and column of its value, every other text let
// through; and, on the T-SQL server (HALHQ_TEST_ODBC), a refused batch that
// leaves nothing behind and valid text that arrives whole.
#include "core/db/odbc/text_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/db/db_error.h"
#include "core/db/result_set.h"
#include "support/test_databases.h"

namespace halhq::db::odbc {
namespace {

using namespace std::string_literals;

// The name becomes part of the gtest test name, so it must be unique in the list and hold only
// letters, digits or underscores. The sql is a std::string rather than a C string because a case
// may carry a NUL byte in its middle.
struct TextCase {
  const char* name;
  std::string sql;
  std::string message;  // "" when the text passes
};

// No state and no connection: the check is a function of the text alone, so these cases run
// without a server.
class TextCheckTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCheckTest, RefusesTheFaultWithItsPlace) {
  const TextCase& c = GetParam();
  // An empty expected message stands for "must pass", so a refusal with an empty message cannot be
  // written as a case.
  if (c.message.empty()) {
    EXPECT_NO_THROW(CheckSqlServerText(c.sql));
    return;
  }
  try {
    CheckSqlServerText(c.sql);
    // ADD_FAILURE records the failure and goes on, so a text that passes by mistake is reported
    // here. The handler below takes DbError only; another exception type leaves the test body and
    // gtest reports it as a failure.
    ADD_FAILURE() << "passed: " << c.sql;
  } catch (const DbError& e) {
    // A std::string on one side makes this a comparison of contents, not of pointers. The whole
    // message must match, so a change of wording in the check means changing the prefixes or
    // places below.
    EXPECT_EQ(e.what(), c.message);
    EXPECT_EQ(e.fault(), DbFault::kData);
  }
}

// An expected message is one of these prefixes followed by the place, as in kNul + "T.B (statement
// 1)".
const std::string kNul = "Text for SQL Server holds a NUL byte: ";
const std::string kBad = "Text for SQL Server holds invalid UTF-8: ";

// The upsert of a balance table, as the stock writer builds it.
std::string Upsert(const std::string& key, const std::string& set, const std::string& bin) {
  // Each parameter lands in a different part of one statement: key in the IF EXISTS condition, set
  // in the UPDATE, bin in the INSERT's VALUES. The other places use a fixed 'A1', so a bad byte
  // occurs once and the place reported is unambiguous. No semicolon separates the parts, hence
  // "statement 1" for all three. The pieces are joined as std::string, which keeps a NUL inside a
  // parameter.
  return "IF EXISTS ( SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK)  "
         "WHERE [CO] = '01' "
         "AND [StockCode] = '" +
         key +
         "' ) UPDATE STKBalance SET [Onhand] = [Onhand] + '-1',"
         "[LastInvoiceNo] = '" +
         set +
         "' WHERE [CO] = '01' AND [StockCode] = 'A1' ELSE INSERT "
         "INTO STKBalance ( [CO], [StockCode], [BinLoc], [Onhand] ) VALUES ( "
         "'01','A1','" +
         bin + "','-1')";
}

// A case with a NUL needs the s suffix: without it the conversion from a C string stops at the
// first NUL and the byte under test is lost. Statement numbers count only semicolons outside
// literals: in the case with 'a ; b'' ;c' and 'x'';y' the bad value is in statement 2. Commas
// inside literals do not shift columns either, so 'a,b' is the first value and the next one
// belongs to Details. Where the column or table cannot be told, the expected place says so instead
// of naming a wrong one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCheckTest,
    ::testing::Values(
        TextCase{"AsciiPasses", "INSERT INTO DEBTxan ( [CO], [Reference] ) VALUES ( '01','INV1')",
                 ""},
        TextCase{"MultiByteTextPasses",
                 "UPDATE DEBMaster SET [Name] = 'Caf\xC3\xA9 Z\xC3\xBCrich "
                 "\xE4\xB8\xAD "
                 "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF' WHERE [Account] = 'D1'",
                 ""},
        TextCase{"OtherControlCharactersPass", "UPDATE T SET [A] = 'a\tb\r\nc\x1b'", ""},
        TextCase{"EmptyTextPasses", "", ""},
        TextCase{"NulInAnInsertsValue",
                 "INSERT INTO DEBTxan ( [CO], [Reference] ) VALUES ( '01','A\0B')"s,
                 kNul + "DEBTxan.Reference (statement 1)"},
        TextCase{"LoneContinuationByte",
                 "INSERT INTO DEBTxan ( [CO], [Reference] ) VALUES ( '\x80','INV1')",
                 kBad + "DEBTxan.CO (statement 1)"},
        TextCase{"SequenceCutShortInsideTheLiteral",
                 "UPDATE DEBMaster SET [Name] = 'caf\xC3' WHERE [Account] = 'D1'",
                 kBad + "DEBMaster.Name (statement 1)"},
        TextCase{"SequenceCutShortByTheTextsEnd",
                 "SELECT [Name] FROM DEBMaster WHERE [Account] = 'D1\xE2\x82",
                 kBad + "DEBMaster.Account (statement 1)"},
        TextCase{"LeadByteBeforeAnAsciiByte", "UPDATE SysUser SET [UserGroup] = 'GR\xC3(' ",
                 kBad + "SysUser.UserGroup (statement 1)"},
        TextCase{"OverlongTwoBytes", "DELETE FROM SvrTrig WHERE [DocNo] = '\xC0\xAF'",
                 kBad + "SvrTrig.DocNo (statement 1)"},
        TextCase{"OverlongThreeBytes", "DELETE FROM SvrTrig WHERE [DocNo] = '\xE0\x80\xAF'",
                 kBad + "SvrTrig.DocNo (statement 1)"},
        TextCase{"Surrogate", "DELETE FROM SvrTrig WHERE [DocNo] = 'x\xED\xA0\x80'",
                 kBad + "SvrTrig.DocNo (statement 1)"},
        TextCase{"AboveTheLastCodePoint", "DELETE FROM SvrTrig WHERE [DocNo] = '\xF4\x90\x80\x80'",
                 kBad + "SvrTrig.DocNo (statement 1)"},
        TextCase{"ByteThatStartsNothing", "DELETE FROM SvrTrig WHERE [DocNo] = '\xFF'",
                 kBad + "SvrTrig.DocNo (statement 1)"},
        TextCase{"SemicolonsAndDoubledQuotesInsideLiterals",
                 "INSERT INTO SvrTrig ( [Status], [Message] ) VALUES ( '0','a ; b'' "
                 ";c') ;\n"
                 "UPDATE SvrTrig SET [Message] = 'x'';y', [Text1] = 'ok\0' WHERE [RecID] = '1' ;"s,
                 kNul + "SvrTrig.Text1 (statement 2)"},
        TextCase{"CommasInsideLiteralsAndBracketsInNames",
                 "INSERT INTO [STK Txan] ( [Odd]]Name], [Details] ) VALUES ( "
                 "'a,b', 'x\xFF')",
                 kBad + "STK Txan.Details (statement 1)"},
        TextCase{"ExpressionInAValuesList",
                 "INSERT INTO T ( [A], [B] ) VALUES ( CAST('1' AS varchar(5)), 'x\0')"s,
                 kNul + "T.B (statement 1)"},
        TextCase{"NationalLiteral", "UPDATE SysUser SET [UserGroup] = N'GR\xC3(' WHERE [X] = '1'",
                 kBad + "SysUser.UserGroup (statement 1)"},
        TextCase{"IfExistsKey", Upsert("A\xC3", "INV7", "B1"),
                 kBad + "STKBalance.StockCode (statement 1)"},
        TextCase{"IfExistsUpdate", Upsert("A1", "INV\0"s, "B1"),
                 kNul + "STKBalance.LastInvoiceNo (statement 1)"},
        TextCase{"IfExistsElseInsert", Upsert("A1", "INV7", "B\xFE"),
                 kBad + "STKBalance.BinLoc (statement 1)"},
        TextCase{"UnbracketedColumns",
                 "UPDATE DEBMaster SET [Name] = 'x' WHERE CO = '01' AND Account = 'D\0'"s,
                 kNul + "DEBMaster.Account (statement 1)"},
        TextCase{"QualifiedColumnOfAnAlias",
                 "SELECT d.[Name] FROM DEBMaster d JOIN DEBTxan t ON "
                 "t.[Account] = d.[Account] "
                 "WHERE d.[Name] = 'x' AND t.[DocNo] = 'D\0'"s,
                 kNul + "DEBTxan.DocNo (statement 1)"},
        TextCase{"InsertWithoutColumnList", "INSERT INTO T VALUES ( 'a', '\0')"s,
                 kNul + "T, column unknown (statement 1)"},
        TextCase{"NoTableAtAll", "SELECT '\0' AS [X]"s,
                 kNul + "table and column unknown (statement 1)"},
        TextCase{"InAName", "SELECT [Na\xFFme] FROM DEBMaster",
                 kBad + "outside a value (statement 1)"},
        TextCase{"InAComment", "SELECT [Name] FROM DEBMaster -- \0\nWHERE [A] = '1'"s,
                 kNul + "DEBMaster, outside a value (statement 1)"},
        TextCase{"NulAsTheLastByteAfterALongRun",
                 "UPDATE T SET [A] = '0123456789abcdef0123456789abcdef\0"s,
                 kNul + "T.A (statement 1)"},
        TextCase{"ThirdStatementOfABatch",
                 "INSERT INTO A ( [X] ) VALUES ( '1') ;\nINSERT INTO B ( [Y] ) "
                 "VALUES ( '2') ;\n"
                 "UPDATE C SET [Z] = '\xC3\x28' WHERE [K] = '3' ;",
                 kBad + "C.Z (statement 3)"}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

// The name is passed without its colon and the message adds it. A parameter has no SQL around it,
// so the place is the parameter, not a table and column.
TEST(TextCheckParamTest, NamesTheParameter) {
  EXPECT_NO_THROW(CheckSqlServerParam("Name", "Caf\xC3\xA9 \xE4\xB8\xAD"));
  EXPECT_NO_THROW(CheckSqlServerParam("Name", ""));
  // Only the first value holds a NUL and needs the s suffix; the pair's std::string is built from
  // the plain literals of the others.
  const std::pair<std::string, std::string> refused[] = {
      {"A\0B"s, kNul + "parameter :UserCode"},
      {"GR\xC3(", kBad + "parameter :UserCode"},
      {"\xED\xA0\x80", kBad + "parameter :UserCode"}};
  for (const auto& [value, message] : refused) {
    try {
      CheckSqlServerParam("UserCode", value);
      ADD_FAILURE() << "passed: " << value;
    } catch (const DbError& e) {
      EXPECT_EQ(e.what(), message);
      EXPECT_EQ(e.fault(), DbFault::kData);
    }
  }
}

// On the T-SQL server: a refused batch sends nothing, so none of its
// statements takes effect and the link goes on working; what passes the
// check arrives byte for byte.
class SqlServerTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp also keeps the test body from running, so no test uses conn_ while it is
    // still null.
    if (!testing::OnTestServer()) GTEST_SKIP() << "Needs a T-SQL server (HALHQ_TEST_ODBC)";
    conn_ = testing::OpenScratchDatabase();
    // Dropping the table first gives each test an empty one, even if the database still holds the
    // table of an earlier run; the exact row lists expected below depend on that.
    conn_->Execute(
        "DROP TABLE IF EXISTS TextCheck ; "
        "CREATE TABLE TextCheck ([Code] varchar(10), [Txt] nvarchar(100))");
  }

  // The message of the DbError `run` throws; "" when it throws none.
  template <typename Fn>
  static std::string ErrorOf(Fn run) {
    // No separate failure is needed when nothing is thrown: the callers compare the result with a
    // full message, which "" never equals.
    try {
      run();
    } catch (const DbError& e) {
      EXPECT_EQ(e.fault(), DbFault::kData) << e.what();
      return e.what();
    }
    return "";
  }

  std::string Rows() {
    // Without the ORDER BY the server may return the rows in any order. Code is a varchar and
    // sorts as text, so "10" would come before "2"; the tests use one-digit codes.
    ResultSet rows = conn_->Query("SELECT [Code], [Txt] FROM TextCheck ORDER BY [Code]");
    std::string text;
    for (size_t i = 0; i < rows.RecordCount(); ++i) {
      text += rows.AsString(i, "Code") + "=" + rows.AsString(i, "Txt") + ";";
    }
    return text;
  }

  // gtest builds a new fixture for each test, so each test has a connection of its own.
  std::unique_ptr<Connection> conn_;
};

TEST_F(SqlServerTextTest, ARefusedBatchLeavesNothingAndTheLinkWorks) {
  const std::string bad_values[] = {"A\0B"s, "caf\xC3", "\xED\xA0\x80", "GR\xC3("};
  for (const std::string& bad : bad_values) {
    // ErrorOf catches the DbError, so Rollback is still reached and ends the transaction before
    // Rows reads the table. The sound insert comes first, which makes the bad one statement 2.
    conn_->Begin();
    const std::string message = ErrorOf([&] {
      conn_->Execute(
          "INSERT INTO TextCheck ( [Code], [Txt] ) VALUES ( '1','first') ;\n"
          "INSERT INTO TextCheck ( [Code], [Txt] ) VALUES ( '2','" +
          bad + "') ;");
    });
    conn_->Rollback();
    // The value itself chooses the prefix: "A\0B" gives kNul, the other three give kBad.
    EXPECT_EQ(message,
              (bad.find('\0') != std::string::npos ? kNul : kBad) + "TextCheck.Txt (statement 2)");
    EXPECT_EQ(Rows(), "");
  }
  const std::string query_message =
      ErrorOf([&] { conn_->Query("SELECT [Code] FROM TextCheck WHERE [Txt] = 'caf\xC3'"); });
  EXPECT_EQ(query_message, kBad + "TextCheck.Txt (statement 1)");
  // The bad query is second in the list, yet the place says statement 1: the number counts within
  // one query's text, not across the list.
  const std::string each_message = ErrorOf([&] {
    conn_->QueryEach({"SELECT [Code] FROM TextCheck",
                      "SELECT [Txt] FROM TextCheck WHERE "
                      "[Code] = '\0'"s});
  });
  EXPECT_EQ(each_message, kNul + "TextCheck.Code (statement 1)");
  // A value the driver cannot convert would leave the link refusing every
  // later statement ("Invalid cursor state").
  const std::string param_message = ErrorOf([&] {
    conn_->Query("SELECT [Code] FROM TextCheck WHERE [Txt] = :Txt", {{"Txt", "GR\xC3("}});
  });
  EXPECT_EQ(param_message, kBad + "parameter :Txt");
  // The same connection writes after all the refusals above, and this row is the only one in the
  // table.
  conn_->Execute("INSERT INTO TextCheck ( [Code], [Txt] ) VALUES ( '3','after')");
  EXPECT_EQ(Rows(), "3=after;");
}

TEST_F(SqlServerTextTest, ValidTextArrivesWhole) {
  // Letters outside the database's code page need a national literal.
  const std::string texts[] = {"Caf\xC3\xA9 Z\xC3\xBCrich", "N'\xE4\xB8\xAD\xE6\x96\x87 ; x",
                               "it'' s [a]] ;b", "tab\there"};
  std::string batch, expected;
  for (size_t i = 0; i < std::size(texts); ++i) {
    // The first letter alone decides, so a plain text added here must not begin with N.
    const bool national = texts[i][0] == 'N';
    batch += "INSERT INTO TextCheck ( [Code], [Txt] ) VALUES ( '" + std::to_string(i) + "'," +
             (national ? "" : "'") + texts[i] + "') ;\n";
    // Rebuilds what the server should store: the two characters N' are cut off, and '' becomes a
    // single quote, so "it'' s" is stored as "it' s". Only the first doubled quote is reduced, so
    // a text may hold one at most. The ]] stays as it is, because brackets have no meaning inside
    // a literal.
    std::string stored = texts[i].substr(national ? 2 : 0);
    if (size_t quote = stored.find("''"); quote != std::string::npos) stored.erase(quote, 1);
    expected += std::to_string(i) + "=" + stored + ";";
  }
  // All the inserts go in one batch, so the semicolons inside the second and third texts must not
  // be taken for the end of a statement.
  conn_->Execute(batch);
  EXPECT_EQ(Rows(), expected);
}

}  // namespace
}  // namespace halhq::db::odbc
