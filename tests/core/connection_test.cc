// One suite for the database layer, run on the SQLite backend directly and on
// the ODBC backend through the SQLite ODBC driver.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/db/odbc/session.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "support/temp_dir.h"

namespace halhq::db {
namespace {

using Factory = std::function<std::unique_ptr<Connection>(const std::string& path, const Clock&)>;

struct Backend {
  const char* name;
  Factory open;
};

std::unique_ptr<Connection> OpenSqlite(const std::string& path, const Clock& clock) {
  return sqlite::SqliteConnection::Open(path, clock, /*create=*/true);
}

std::unique_ptr<Connection> OpenOdbc(const std::string& path, const Clock&) {
  // The SQLite ODBC driver takes no braced values; the temporary path holds no ";".
  return odbc::OdbcConnection::Open("Driver={SQLite3};Database=" + path + ";Timeout=5000;");
}

class ConnectionTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    conn_ = GetParam().open(dir_.File("layer.db"), clock_);
    conn_->Execute(
        "CREATE TABLE Trig ([RecID] INTEGER PRIMARY KEY, [Status] TEXT, [Msg] TEXT) ;"
        "CREATE TABLE Stock ([Code] TEXT, [Qty] NUMERIC)");
  }
  long long Count(const std::string& table) {
    return conn_->Query("SELECT COUNT(*) AS N FROM " + table).AsInt(0, "N");
  }

  testing::TempDir dir_;
  FixedClock clock_{LocalTime{2025, 3, 2, 8, 4, 9}};
  std::unique_ptr<Connection> conn_;
};

TEST_P(ConnectionTest, FailingStatementRollsBackWholeBatch) {
  conn_->Begin();
  EXPECT_THROW(conn_->Execute("INSERT INTO Stock ([Code], [Qty]) VALUES ('A', '1') ;"
                              "INSERT INTO Nope ([X]) VALUES ('1') ;"
                              "INSERT INTO Stock ([Code], [Qty]) VALUES ('B', '2') ;"),
               DbError);
  conn_->Rollback();
  EXPECT_FALSE(conn_->InTransaction());
  EXPECT_EQ(Count("Stock"), 0);
}

TEST_P(ConnectionTest, CommittedBatchKeepsEveryStatement) {
  conn_->Begin();
  conn_->Execute("INSERT INTO Stock ([Code], [Qty]) VALUES ('A', '1') ;\n"
                 "INSERT INTO Stock ([Code], [Qty]) VALUES ('B', '2.5') ;\n"
                 "UPDATE Stock SET [Qty] = [Qty] + '1' WHERE [Code] = 'A' ;");
  conn_->Commit();
  ResultSet rs = conn_->Query("SELECT [Code], [Qty] FROM Stock WITH (NOLOCK) ORDER BY [Code]");
  ASSERT_EQ(rs.RecordCount(), 2u);
  EXPECT_DOUBLE_EQ(rs.AsDouble(0, "qty"), 2.0);
  EXPECT_EQ(rs.AsString(1, "CODE"), "B");
  EXPECT_DOUBLE_EQ(rs.AsDouble(1, "Qty"), 2.5);
}

TEST_P(ConnectionTest, ReadsNullsAsEmptyAndBindsParameters) {
  conn_->Execute("INSERT INTO Trig ([Status], [Msg]) VALUES ('0', NULL)");
  ResultSet rs = conn_->Query("SELECT * FROM Trig WHERE [Status] = :Status", {{"Status", "0"}});
  ASSERT_EQ(rs.RecordCount(), 1u);
  EXPECT_TRUE(rs.IsNull(0, "Msg"));
  EXPECT_EQ(rs.AsString(0, "Msg"), "");
  EXPECT_EQ(rs.AsInt(0, "RecID"), 1);
  EXPECT_THROW(rs.AsString(0, "Missing"), DbError);
  EXPECT_TRUE(conn_->Query("SELECT * FROM Trig WHERE [Status] = :S", {{"S", "9"}}).Empty());
}

TEST_P(ConnectionTest, ErrorCarriesDatabaseMessage) {
  try {
    conn_->Query("SELECT * FROM NoSuchTable");
    FAIL() << "query of a missing table succeeded";
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchTable"), std::string::npos) << e.what();
  }
}

TEST_P(ConnectionTest, AwkwardValuesAreStoredUnchanged) {
  const std::vector<std::string> values = {"O'Brien", "a;b", "x -- y", "[a]]b]", "';DROP TABLE Trig;--"};
  for (const auto& v : values) {
    conn_->Execute("INSERT INTO Trig ([Status], [Msg]) VALUES ('0', " + QuotedStr(v) + ") ;");
  }
  ResultSet rs = conn_->Query("SELECT [Msg] FROM Trig ORDER BY [RecID]");
  ASSERT_EQ(rs.RecordCount(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(rs.AsString(i, "Msg"), values[i]);
}

TEST_P(ConnectionTest, TopInsideInSubqueryClaimsExactlyThatMany) {
  conn_->Begin();
  for (int i = 0; i < 250; ++i) conn_->Execute("INSERT INTO Trig ([Status]) VALUES ('0')");
  conn_->Commit();
  conn_->Execute(
      "UPDATE Trig SET [Status] = 'P' WHERE [RecID] IN ( SELECT TOP(200) [RecID] FROM Trig WITH "
      "(NOLOCK) WHERE [Status] = '0' ) ;");
  EXPECT_EQ(conn_->Query("SELECT COUNT(*) AS N FROM Trig WHERE [Status] = 'P'").AsInt(0, "N"), 200);
  EXPECT_EQ(conn_->Query("SELECT TOP(10) * FROM Trig ORDER BY [RecID]").RecordCount(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionTest,
                         ::testing::Values(Backend{"SQLite", OpenSqlite}, Backend{"ODBC", OpenOdbc}),
                         [](const auto& backend) { return std::string(backend.param.name); });

TEST(OdbcConnectionTest, UnknownDriverFailsWithDriverManagerMessage) {
  EXPECT_THROW(odbc::OdbcConnection::Open("Driver={NoSuchDriver};Database={x};"), DbError);
}

}  // namespace
}  // namespace halhq::db
