// Statements that differ only in their values run on one prepared statement
// of the SQLite backend: their literals are taken out and bound. Every value
// must keep the meaning its literal had, so the same statements run through
// the backend and through plain SQLite (which sees the literals as written)
// on one file give the same answers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/db/sqlite/session.h"
#include "core/db/sqlite/statement_template.h"
#include "support/plain_sqlite.h"
#include "support/temp_dir.h"

namespace halhq::db::sqlite {
namespace {

class SqliteTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("store.db");
    conn_ = SqliteConnection::Open(path_, clock_, /*create=*/true);
    conn_->Execute(
        "CREATE TABLE Vals ([RecID] INTEGER PRIMARY KEY, [S] TEXT, [I] INTEGER, [R] REAL, "
        "[N] NUMERIC)");
    conn_->Execute(
        "INSERT INTO Vals ([S], [I], [R], [N]) VALUES ('11.50', 5, 2.25, 7.1) ;"
        "INSERT INTO Vals ([S], [I], [R], [N]) VALUES ('11.5', 3, 2.5, '7.10') ;"
        "INSERT INTO Vals ([S], [I], [R], [N]) VALUES ('it''s', 7, 0.1, 12) ;"
        "INSERT INTO Vals ([S], [I], [R], [N]) VALUES ('10', 10, 3.75, '0012')");
  }

  // The backend's rows, each field as text ("NULL" for NULL), with the
  // column names as the first row.
  std::vector<std::vector<std::string>> BackendRows(const std::string& sql) {
    ResultSet rs = conn_->Query(sql);
    std::vector<std::vector<std::string>> rows = {rs.Columns()};
    for (size_t r = 0; r < rs.RecordCount(); ++r) {
      std::vector<std::string> row;
      for (const std::string& c : rs.Columns()) {
        row.push_back(rs.IsNull(r, c) ? "NULL" : rs.AsString(r, c));
      }
      rows.push_back(row);
    }
    return rows;
  }

  testing::TempDir dir_;
  std::string path_;
  FixedClock clock_{LocalTime{2026, 12, 17, 8, 0, 0}};
  std::unique_ptr<SqliteConnection> conn_;
};

// Each query twice through the backend (the second run on the kept
// statement) and once through plain SQLite: the same rows.
TEST_F(SqliteTemplatesTest, ValuesKeepTheMeaningOfTheirLiterals) {
  const char* queries[] = {
      "SELECT [RecID] FROM Vals WHERE [S] = 11.5",        // text column against a decimal
      "SELECT [RecID] FROM Vals WHERE [I] = '5'",         // integer column against a text
      "SELECT [RecID] FROM Vals WHERE [N] = 7.10",        // numeric column
      "SELECT [RecID] FROM Vals WHERE [N] = '0012'",      // numeric column against a text
      "SELECT [RecID] FROM Vals WHERE '5' > 10",          // a text is greater than any number
      "SELECT [RecID] FROM Vals WHERE 5 > 10",
      "SELECT [RecID] FROM Vals WHERE [I] = 7 / 2",       // integer division
      "SELECT [RecID] FROM Vals WHERE [R] * 3 + 0.1 > 7.6",
      "SELECT [RecID] FROM Vals WHERE [S] LIKE 'it''s%'",
      "SELECT [RecID] FROM Vals WHERE [R] > 0.2 ORDER BY 1 DESC",  // a column's position
      "SELECT [I] % 2, COUNT(*) FROM Vals GROUP BY 1 ORDER BY 1",
      "SELECT 'x', 1, 2.5, [RecID] FROM Vals WHERE [RecID] IN (1, 3)",  // names of the columns
      "SELECT [RecID] FROM Vals WHERE [I] < 9223372036854775807",  // too long to take out
      "SELECT CAST([R] AS DECIMAL(18,2)) AS C FROM Vals WHERE [RecID] = 2",  // refused, run as written
      "SELECT [RecID] FROM Vals WHERE [RecID] = (SELECT MAX([RecID]) FROM Vals WHERE [S] <> 'x')",
  };
  testing::PlainSqlite plain(path_);
  for (const char* sql : queries) {
    SCOPED_TRACE(sql);
    std::vector<std::vector<std::string>> expected = plain.Rows(sql);
    std::vector<std::vector<std::string>> first = BackendRows(sql);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(std::vector<std::vector<std::string>>(first.begin() + 1, first.end()), expected);
    EXPECT_EQ(BackendRows(sql), first);
  }
  // The program's T-SQL is made a template before the dialect changes it:
  // the TOP of a subquery still becomes its LIMIT.
  const std::string top =
      "SELECT [RecID] FROM Vals WHERE [RecID] IN (SELECT TOP(2) [RecID] FROM Vals WITH (NOLOCK) "
      "WHERE [I] > 2 ORDER BY [RecID] DESC) ORDER BY [RecID]";
  EXPECT_EQ(BackendRows(top), (std::vector<std::vector<std::string>>{{"RecID"}, {"3"}, {"4"}}));
  // Column names of a select list are its text, as written.
  EXPECT_EQ(BackendRows("SELECT 'x', 1, 2.5, [RecID] FROM Vals WHERE [RecID] = 1")[0],
            (std::vector<std::string>{"'x'", "1", "2.5", "RecID"}));
}

// A decimal goes in as the very number its literal stands for, to the last
// bit: plain SQLite finds every stored value equal to its literal.
TEST_F(SqliteTemplatesTest, DecimalsAreStoredAsTheirLiteralsRead) {
  std::vector<std::string> decimals = {"0.1",   "2.675",  "1.005", "0.3",
                                       "123456789012.345", "9007199254740993.5",
                                       "0.000000000000000000012345678901234567", "1."};
  std::mt19937_64 random(20261217);
  for (int n = 0; n < 1500; ++n) {
    std::string digits = std::to_string(random() % 1000000000000000ULL);  // up to 15 digits
    const size_t point = 1 + random() % digits.size();
    decimals.push_back(digits.substr(0, point) + "." + digits.substr(point) + "7");
  }
  conn_->Execute("CREATE TABLE D ([RecID] INTEGER PRIMARY KEY, [V] REAL, [T] TEXT)");
  for (const std::string& d : decimals) {
    conn_->Execute("INSERT INTO D ([V], [T]) VALUES (" + d + ", '" + d + "')");
  }
  testing::PlainSqlite plain(path_);
  for (size_t i = 0; i < decimals.size(); ++i) {
    EXPECT_EQ(plain.Scalar("SELECT COUNT(*) FROM D WHERE [RecID] = " + std::to_string(i + 1) +
                           " AND [V] = " + decimals[i] + " AND [T] = '" + decimals[i] + "'"),
              "1")
        << decimals[i];
  }
}

// One kept statement run with other values each time, a failure in between:
// every run writes its own values, and the failure leaves the statement
// ready for the next run.
TEST_F(SqliteTemplatesTest, KeptStatementRunsAgainAfterAFailure) {
  conn_->Execute("CREATE TABLE U ([K] TEXT PRIMARY KEY, [Q] NUMERIC)");
  conn_->Execute("INSERT INTO U ([K], [Q]) VALUES ('a', 1.5)");
  conn_->Execute("INSERT INTO U ([K], [Q]) VALUES ('b', 2)");
  try {
    conn_->Execute("INSERT INTO U ([K], [Q]) VALUES ('a', 3)");
    ADD_FAILURE() << "a second 'a' was written";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed"), std::string::npos)
        << e.what();
  }
  conn_->Execute("INSERT INTO U ([K], [Q]) VALUES ('c', 4.25)");
  testing::PlainSqlite plain(path_);
  EXPECT_EQ(plain.Rows("SELECT [K], [Q] FROM U ORDER BY [K]"),
            (std::vector<std::vector<std::string>>{{"a", "1.5"}, {"b", "2"}, {"c", "4.25"}}));
}

// A kept query keeps the column names of its last result for the next; a
// column added to its table meanwhile (SQLite prepares the statement again
// as it runs) is a column of the very next result, found by its name; a
// copy of a result reads as the result does and changes on its own.
TEST_F(SqliteTemplatesTest, KeptQueryGivesTheColumnsOfTheTableAsItIsNow) {
  EXPECT_EQ(BackendRows("SELECT * FROM Vals WHERE [RecID] = 1"),
            (std::vector<std::vector<std::string>>{{"RecID", "S", "I", "R", "N"},
                                                   {"1", "11.50", "5", "2.25", "7.1"}}));
  conn_->Execute("ALTER TABLE Vals ADD COLUMN [Extra] TEXT DEFAULT 'e'");
  EXPECT_EQ(BackendRows("SELECT * FROM Vals WHERE [RecID] = 2"),
            (std::vector<std::vector<std::string>>{{"RecID", "S", "I", "R", "N", "Extra"},
                                                   {"2", "11.5", "3", "2.5", "7.1", "e"}}));
  const ResultSet copy = conn_->Query("SELECT * FROM Vals WHERE [RecID] = 3");
  ResultSet changed = copy;
  changed.SetField(0, "extra", "x");
  EXPECT_EQ(copy.AsString(0, "EXTRA"), "e");
  EXPECT_EQ(changed.AsString(0, "Extra"), "x");
  EXPECT_EQ(changed.Columns(), copy.Columns());
}

// What is taken out, and what is left as written.
TEST(StatementTemplateTest, TakesOutOnlyWhatKeepsItsMeaning) {
  struct Case {
    const char* statement;
    const char* text;  // "" when no template is made
    size_t values;
  };
  const Case cases[] = {
      {"INSERT INTO T ([A], [B], [C]) VALUES ('x''y', 12, 11.5)",
       "INSERT INTO T ([A], [B], [C]) VALUES (?, ?, +CAST(? AS REAL))", 3},
      {"UPDATE T SET [Q] = [Q] - 2 WHERE [K] = 'a'", "UPDATE T SET [Q] = [Q] - ? WHERE [K] = ?", 2},
      {"INSERT INTO T ([A], [N]) VALUES (N'x''y', N'')", "INSERT INTO T ([A], [N]) VALUES (?, ?)",
       2},
      {"DELETE FROM T WHERE [N] > 1e5 AND [M] = 0x1F", "", 0},
      {"SELECT 'a', 1 FROM T WHERE [K] = 'b'", "SELECT 'a', 1 FROM T WHERE [K] = ?", 1},
      {"SELECT (SELECT 1 FROM U WHERE [K] = 'c') AS X FROM T WHERE [K] = 'b'",
       "SELECT (SELECT 1 FROM U WHERE [K] = 'c') AS X FROM T WHERE [K] = ?", 1},
      {"SELECT [A] FROM T WHERE [K] = 'b' AND [N] > 5 ORDER BY 1",
       "SELECT [A] FROM T WHERE [K] = ? AND [N] > ? ORDER BY 1", 2},
      {"SELECT [A] FROM T WHERE [K] = :K AND [L] = 'x'", "", 0},
      {"CREATE TABLE T ([A] TEXT DEFAULT 'x')", "", 0},
      {"SELECT 1 AS N", "", 0},
      {"UPDATE T SET [S] = 'P' WHERE [R] IN (SELECT TOP(200) [R] FROM T WITH (NOLOCK) WHERE [S] = "
       "'0')",
       "UPDATE T SET [S] = ? WHERE [R] IN (SELECT TOP(200) [R] FROM T WITH (NOLOCK) WHERE [S] = ?)",
       2},
      {"DELETE FROM T WHERE [R] IN (SELECT TOP 5 [R] FROM T)",
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    StatementTemplate t;
    const bool made = MakeTemplate(c.statement, &t);
    EXPECT_EQ(made, *c.text != '\0');
    if (!made) continue;
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.values.size(), c.values);
  }
}

}  // namespace
}  // namespace halhq::db::sqlite
