/*
 * Checks the text rewriting that lets T-SQL run on SQLite, as plain string input and output with
 * no database opened. SplitStatements cuts a batch at its semicolons, Adapt rewrites a statement,
 * and the two parsers take apart IF EXISTS and EXEC, which SQLite does not have. Much of the input
 * hides keywords, semicolons or parentheses in literals, bracketed names and comments, where they
 * must not count as syntax.
 */
#include "core/db/sqlite/dialect.h"

#include <gtest/gtest.h>

#include "core/db/sql_lexer.h"

namespace halhq::db::sqlite {
namespace {

TEST(SplitStatementsTest, RespectsLiteralsNamesAndComments) {
  // Four semicolons are hidden: in [A;B], in 'x;y', in the literal with the doubled quote, and in
  // the comment. Four more are real separators, but the last one follows only a blank, so three
  // parts remain. The "--" inside the literal must not open a comment, or the semicolon after it
  // would be missed.
  auto parts = SplitStatements(
      "INSERT INTO T ([A;B]) VALUES ('x;y') ;\nUPDATE T SET [A] = 'it''s; --' ;"
      "-- note; here\nDELETE FROM T ; ;");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "INSERT INTO T ([A;B]) VALUES ('x;y')");
  EXPECT_EQ(parts[1], "UPDATE T SET [A] = 'it''s; --'");
  EXPECT_EQ(parts[2], "-- note; here\nDELETE FROM T");
}

struct AdaptCase {
  const char* tsql;
  // Compared character by character, including the blanks left around a removed hint.
  const char* sqlite;
};

class AdaptTest : public ::testing::TestWithParam<AdaptCase> {};

TEST_P(AdaptTest, RewritesForSqlite) { EXPECT_EQ(Adapt(GetParam().tsql, true), GetParam().sqlite); }

// TOP(n) moves to the end of its own SELECT as LIMIT n: in the UPDATE, TOP(200) becomes LIMIT 200
// before the closing parenthesis of the subquery, not at the end of the whole statement. Removing
// a table hint keeps the blanks on both sides, hence "T  WHERE" with two. The N prefix goes only
// when it touches a literal, so N'it''s' loses it while ('N') and the bare name N stay.
INSTANTIATE_TEST_SUITE_P(
    Statements, AdaptTest,
    ::testing::Values(
        AdaptCase{"SELECT * FROM SysAP WITH (NOLOCK) WHERE [CO] = '01'",
                  "SELECT * FROM SysAP  WHERE [CO] = '01'"},
        AdaptCase{"SELECT TOP(10) * FROM T WITH (NOLOCK) ORDER BY [RecID]",
                  "SELECT * FROM T  ORDER BY [RecID] LIMIT 10"},
        AdaptCase{"UPDATE T SET [Status] = 'P' WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM T "
                  "WITH (NOLOCK) WHERE [Status] = '0' )",
                  "UPDATE T SET [Status] = 'P' WHERE [RecID] IN ( SELECT [RecID] FROM T  WHERE "
                  "[Status] = '0'  LIMIT 200 )"},
        AdaptCase{"SELECT TOP 5 [A] FROM T", "SELECT [A] FROM T LIMIT 5"},
        AdaptCase{"SELECT current_timestamp as SDate", "SELECT halhq_now() as SDate"},
        AdaptCase{"SELECT 'WITH (NOLOCK) TOP(3) current_timestamp' FROM T",
                  "SELECT 'WITH (NOLOCK) TOP(3) current_timestamp' FROM T"},
        AdaptCase{"SELECT [A] FROM T WITH (NOLOCK, ROWLOCK)", "SELECT [A] FROM T "},
        AdaptCase{"SELECT N'it''s' AS N FROM T WHERE [A] = n'x' AND [B] IN ('N') AND [C] = N",
                  "SELECT 'it''s' AS N FROM T WHERE [A] = 'x' AND [B] IN ('N') AND [C] = N"},
        AdaptCase{"SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK)  WHERE [CO] = '01'",
                  "SELECT RECID FROM STKBalance   WHERE [CO] = '01'"},
        AdaptCase{"SELECT RECID FROM DEBBalance WITH (UPDLOCK, HOLDLOCK) WHERE CO = '01'",
                  "SELECT RECID FROM DEBBalance  WHERE CO = '01'"}));

// The condition ends at the parenthesis matching the one after EXISTS. In the first case the
// literal 'ELSE (' must neither open a level nor start the ELSE branch.
TEST(ParseIfExistsTest, SplitsConditionAndBranches) {
  struct Case {
    const char* text;
    bool negated;
    const char* condition;
    const char* then_statement;
    // Empty when the IF has no ELSE of its own.
    const char* else_statement;
  } cases[] = {
      {"IF EXISTS ( SELECT [RecID] FROM B WHERE [K] = 'ELSE (' ) UPDATE B SET [Q] = [Q] + '1' "
       "ELSE INSERT INTO B ([K], [Q]) VALUES ('x', '1')",
       false, "SELECT [RecID] FROM B WHERE [K] = 'ELSE ('", "UPDATE B SET [Q] = [Q] + '1'",
       "INSERT INTO B ([K], [Q]) VALUES ('x', '1')"},
      // A comment, NOT, a nested subquery, and an ELSE inside parentheses
      // that belongs to the THEN branch.
      {"IF /* upsert */ NOT EXISTS (SELECT 1 FROM B WHERE [K] IN (SELECT [K] FROM C)) "
       "UPDATE B SET [Q] = (CASE WHEN [Q] > 0 THEN 1 ELSE 2 END)",
       true, "SELECT 1 FROM B WHERE [K] IN (SELECT [K] FROM C)",
       "UPDATE B SET [Q] = (CASE WHEN [Q] > 0 THEN 1 ELSE 2 END)", ""},
  };
  for (const Case& c : cases) {
    // A new result for each case, so that a field the parser failed to set cannot pass with the
    // value of the case before.
    IfExists r;
    ASSERT_TRUE(ParseIfExists(c.text, &r)) << c.text;
    EXPECT_EQ(r.negated, c.negated) << c.text;
    EXPECT_EQ(r.condition, c.condition);
    EXPECT_EQ(r.then_statement, c.then_statement);
    EXPECT_EQ(r.else_statement, c.else_statement);
  }
  IfExists r;
  // In order: no IF at all, a parenthesis that is not closed, no statement before ELSE, a
  // condition other than EXISTS, and EXISTS without parentheses.
  for (const char* other : {"UPDATE B SET [Q] = 1", "IF EXISTS (SELECT 1 FROM B",
                            "IF EXISTS (SELECT 1) ELSE DELETE B", "IF 1 = 1 UPDATE B SET [Q] = 1",
                            "IF EXISTS SELECT 1"}) {
    EXPECT_FALSE(ParseIfExists(other, &r)) << other;
  }
}

TEST(ParseExecTest, ReadsProcedureAndArguments) {
  ExecCall call;
  ASSERT_TRUE(ParseExec("EXEC HALCYON_GENERATE_NUMBER :CO, :BRANCH, 'GLG', 7", &call));
  EXPECT_EQ(call.procedure, "HALCYON_GENERATE_NUMBER");
  // Arguments come back as written, without the blanks around them. The colon and the quotes stay,
  // so a parameter, a text and a number can still be told apart.
  EXPECT_EQ(call.args, (std::vector<std::string>{":CO", ":BRANCH", "'GLG'", "7"}));
  EXPECT_FALSE(ParseExec("SELECT 1", &call));
}

}  // namespace
}  // namespace halhq::db::sqlite
