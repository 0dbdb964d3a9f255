// What the SQLite backend adds to plain SQLite: SQL Server's text comparison,
// IF EXISTS upserts, the session clock, the numbering procedure, no database
// created by a connect, and waiting on another process's lock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/db/sqlite/session.h"
#include "support/temp_dir.h"

namespace halhq::db::sqlite {
namespace {

class SqliteBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("store.db");
    conn_ = SqliteConnection::Open(path_, clock_, /*create=*/true);
    conn_->Execute(
        "CREATE TABLE Bal ([RecID] INTEGER PRIMARY KEY, [Code] TEXT COLLATE HALCI, [Qty] NUMERIC) ;"
        "CREATE TABLE HalcyonDocNumbers ([CO] TEXT COLLATE HALCI, [Branch] TEXT COLLATE HALCI, "
        "[ModCode] TEXT COLLATE HALCI, [TxTp] TEXT COLLATE HALCI, [Number] INTEGER)");
  }
  std::string Scalar(const std::string& sql) {
    ResultSet rs = conn_->Query(sql);
    return rs.Empty() ? "" : rs.AsString(0, rs.Columns()[0]);
  }

  testing::TempDir dir_;
  std::string path_;
  FixedClock clock_{LocalTime{2025, 3, 1, 0, 14, 59}};
  std::unique_ptr<SqliteConnection> conn_;
};

TEST_F(SqliteBackendTest, TextComparesWithoutCaseOrTrailingBlanks) {
  conn_->Execute("INSERT INTO Bal ([Code], [Qty]) VALUES ('abc  ', '1')");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal WHERE [Code] = 'ABC'"), "1");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal WHERE [Code] = ' abc'"), "0");
}

TEST_F(SqliteBackendTest, UpsertInsertsThenUpdates) {
  const std::string upsert =
      "IF EXISTS ( SELECT [RecID] FROM Bal WITH (NOLOCK) WHERE [Code] = 'A1' ) "
      "UPDATE Bal SET [Qty] = [Qty] + '2.5' WHERE [Code] = 'A1' "
      "ELSE INSERT INTO Bal ([Code], [Qty]) VALUES ('A1', '2.5') ;";
  conn_->Execute(upsert);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal"), "1");
  EXPECT_EQ(Scalar("SELECT [Qty] FROM Bal"), "2.5");
  conn_->Execute(upsert);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal"), "1");
  EXPECT_EQ(Scalar("SELECT [Qty] FROM Bal"), "5");
}

TEST_F(SqliteBackendTest, CurrentTimestampComesFromSessionClock) {
  EXPECT_EQ(Scalar("SELECT current_timestamp as SDate"), "2025-03-01 00:14:59");
  clock_.Set(LocalTime{2025, 12, 31, 23, 59, 59});
  EXPECT_EQ(Scalar("SELECT CURRENT_TIMESTAMP as SDate"), "2025-12-31 23:59:59");
}

TEST_F(SqliteBackendTest, NumberingProcedureCountsPerSeries) {
  Params p = {{"CO", "01"}, {"BRANCH", "001"}, {"MODCODE", "GLG"}, {"TXTP", "GLGTRC"}};
  const std::string call = "EXEC HALCYON_GENERATE_NUMBER :CO, :BRANCH, :MODCODE, :TXTP";
  EXPECT_EQ(conn_->Query(call, p).AsInt(0, "NUMBER"), 1);
  EXPECT_EQ(conn_->Query(call, p).AsInt(0, "NUMBER"), 2);
  p[3].second = "POSCSH";
  EXPECT_EQ(conn_->Query(call, p).AsInt(0, "NUMBER"), 1);
  EXPECT_THROW(conn_->Query("EXEC NO_SUCH_PROC :CO", p), DbError);
}

TEST_F(SqliteBackendTest, ConnectNeverCreatesADatabase) {
  std::string missing = dir_.File("missing.db");
  EXPECT_THROW(SqliteConnection::Open(missing, clock_), DbError);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(SqliteBackendTest, SecondConnectionWaitsForTheLock) {
  auto other = SqliteConnection::Open(path_, clock_);
  conn_->Begin();
  conn_->Execute("INSERT INTO Bal ([Code], [Qty]) VALUES ('A', '1')");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    conn_->Commit();
  });
  other->Begin();  // waits for the first transaction instead of failing busy
  other->Execute("INSERT INTO Bal ([Code], [Qty]) VALUES ('B', '1')");
  other->Commit();
  release.join();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal"), "2");
}

}  // namespace
}  // namespace halhq::db::sqlite
