// One suite for the database layer, run on the SQLite backend directly, on
// the ODBC backend through the SQLite ODBC driver and, when HALHQ_TEST_ODBC
// names one, on a T-SQL server through ODBC.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/db/odbc/session.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"

namespace halhq::db {
namespace {

using Factory = std::function<std::unique_ptr<Connection>(const std::string& path, const Clock&)>;

struct Backend {
  const char* name;
  Factory open;
  const char* tables;  // the statements that create the tables Trig and Stock
  bool tsql = false;   // a T-SQL server: @@TRANCOUNT can be asked
};

constexpr const char* kSqliteTables =
    "CREATE TABLE Trig ([RecID] INTEGER PRIMARY KEY, [Status] TEXT, [Msg] TEXT) ;"
    "CREATE TABLE Stock ([Code] TEXT, [Qty] NUMERIC)";
constexpr const char* kTsqlTables =
    "CREATE TABLE Trig ([RecID] int IDENTITY(1,1) PRIMARY KEY, [Status] varchar(10), "
    "[Msg] varchar(100)) ;"
    "CREATE TABLE Stock ([Code] varchar(10), [Qty] decimal(18,4))";

std::unique_ptr<Connection> OpenSqlite(const std::string& path, const Clock& clock) {
  return sqlite::SqliteConnection::Open(path, clock, /*create=*/true);
}

std::unique_ptr<Connection> OpenOdbc(const std::string& path, const Clock&) {
  // The SQLite ODBC driver takes no braced values; the temporary path holds no ";".
  return odbc::OdbcConnection::Open("Driver={SQLite3};Database=" + path + ";Timeout=5000;");
}

std::unique_ptr<Connection> OpenServer(const std::string&, const Clock&) {
  auto conn = testing::OpenScratchDatabase();
  conn->Execute("DROP TABLE IF EXISTS Trig; DROP TABLE IF EXISTS Stock");
  return conn;
}

std::vector<Backend> Backends() {
  std::vector<Backend> backends = {{"SQLite", OpenSqlite, kSqliteTables},
                                   {"ODBC", OpenOdbc, kSqliteTables}};
  if (testing::OnTestServer()) backends.push_back({"TSQL", OpenServer, kTsqlTables, true});
  return backends;
}

class ConnectionTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    conn_ = GetParam().open(dir_.File("layer.db"), clock_);
    conn_->Execute(GetParam().tables);
  }
  // @@TRANCOUNT of the server; 0 on the SQLite engines, which cannot tell.
  long long TranCount() {
    if (!GetParam().tsql) return 0;
    return conn_->Query("SELECT @@TRANCOUNT AS N").AsInt(0, "N");
  }
  std::string Codes() {
    std::string codes;
    ResultSet rs = conn_->Query("SELECT [Code] FROM Stock ORDER BY [Code]");
    for (size_t i = 0; i < rs.RecordCount(); ++i) codes += rs.AsString(i, "Code");
    return codes;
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

// After a failed batch (which a T-SQL server with XACT_ABORT ON rolls back
// itself) the connection still runs every batch in a transaction of its own:
// the good batch commits whole, nothing of either failing one stays.
TEST_P(ConnectionTest, EveryBatchIsAllOrNothingAfterAFailedOne) {
  auto failing_batch = [&](const std::string& code) {
    conn_->Begin();
    EXPECT_THROW(conn_->Execute("INSERT INTO Stock ([Code], [Qty]) VALUES (" + QuotedStr(code) +
                                ", 1) ;INSERT INTO Nope ([X]) VALUES ('1') ;"),
                 DbError);
    EXPECT_NO_THROW(conn_->Rollback());
    EXPECT_FALSE(conn_->InTransaction());
    EXPECT_EQ(TranCount(), 0);
  };
  failing_batch("A");
  conn_->Begin();
  EXPECT_EQ(GetParam().tsql ? TranCount() : 1, 1);
  conn_->Execute("INSERT INTO Stock ([Code], [Qty]) VALUES ('B', 1) ;"
                 "INSERT INTO Stock ([Code], [Qty]) VALUES ('C', 2) ;");
  EXPECT_NO_THROW(conn_->Commit());
  EXPECT_EQ(TranCount(), 0);
  failing_batch("D");
  EXPECT_EQ(Codes(), "BC");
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
    // Engines spell the name in their own case.
    EXPECT_NE(UpperCase(e.what()).find("NOSUCHTABLE"), std::string::npos) << e.what();
  }
}

// A query text of several statements runs them all: a later statement's
// effect stays, its rows are the answer when the first has none, and its
// error fails the query, also after a statement that found no row.
TEST_P(ConnectionTest, QueryRunsEveryStatementOfItsText) {
  conn_->Execute("INSERT INTO Stock ([Code], [Qty]) VALUES ('A', 1)");
  ResultSet rs = conn_->Query(
      "UPDATE Stock SET [Qty] = 5 WHERE [Code] = :Code ; SELECT [Qty] FROM Stock WHERE [Code] = "
      ":Code",
      {{"Code", "A"}});
  ASSERT_EQ(rs.RecordCount(), 1u);
  EXPECT_DOUBLE_EQ(rs.AsDouble(0, "Qty"), 5);
  EXPECT_TRUE(conn_->Query("UPDATE Stock SET [Qty] = 7 WHERE [Code] = 'none' ;"
                           "UPDATE Stock SET [Qty] = 8 WHERE [Code] = 'A'")
                  .Columns()
                  .empty());
  EXPECT_EQ(conn_->Query("SELECT [Qty] FROM Stock ; -- the one row").AsInt(0, "Qty"), 8);
  const std::string failing = "INSERT INTO Nope ([X]) VALUES ('1')";
  for (const std::string& first : {std::string("UPDATE Stock SET [Qty] = 9 WHERE [Code] = 'none'"),
                                   std::string("DELETE FROM Stock WHERE [Code] = 'none'"),
                                   std::string("SELECT [Code] FROM Stock")}) {
    SCOPED_TRACE(first);
    try {
      conn_->Query(first + " ; " + failing);
      ADD_FAILURE() << "the failing statement went unseen";
    } catch (const DbError& e) {
      EXPECT_NE(UpperCase(e.what()).find("NOPE"), std::string::npos) << e.what();
    }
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

// Several queries in one call: one result per query, in their order, an
// empty result (the first one included) keeping its place; an error in any
// of them is the call's error.
TEST_P(ConnectionTest, QueryEachGivesEveryQueryItsOwnResult) {
  conn_->Execute("INSERT INTO Stock ([Code], [Qty]) VALUES ('A', 1) ;"
                 "INSERT INTO Stock ([Code], [Qty]) VALUES ('B', 2)");
  std::vector<ResultSet> sets = conn_->QueryEach(
      {"SELECT [Code] FROM Stock WHERE [Code] = 'X'", "SELECT [Code], [Qty] FROM Stock ORDER BY [Code]",
       "SELECT [Status] FROM Trig", "SELECT COUNT(*) AS N FROM Stock WHERE [Qty] > 1"});

  ASSERT_EQ(sets.size(), 4u);
  EXPECT_TRUE(sets[0].Empty());
  ASSERT_EQ(sets[1].RecordCount(), 2u);
  EXPECT_EQ(sets[1].AsString(1, "Code"), "B");
  EXPECT_DOUBLE_EQ(sets[1].AsDouble(1, "Qty"), 2);
  EXPECT_TRUE(sets[2].Empty());
  EXPECT_EQ(sets[3].AsInt(0, "N"), 1);

  EXPECT_THROW(conn_->QueryEach({"SELECT [Code] FROM Stock", "SELECT [Code] FROM NoSuchTable"}),
               DbError);
  EXPECT_TRUE(conn_->QueryEach({}).empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, ConnectionTest,
                         ::testing::ValuesIn(Backends()),
                         [](const auto& backend) { return std::string(backend.param.name); });

TEST(OdbcConnectionTest, UnknownDriverFailsWithDriverManagerMessage) {
  EXPECT_THROW(odbc::OdbcConnection::Open("Driver={NoSuchDriver};Database={x};"), DbError);
}

}  // namespace
}  // namespace halhq::db
