// What the SQLite backend adds to plain SQLite: SQL Server's text comparison
// (in NOCASE's place, and in NOCASE's order wherever no trailing blank is
// involved), IF EXISTS upserts, the session clock, the numbering procedure, no
// database created by a connect, commits that reach the disk, and waiting on
// another process's lock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "support/plain_sqlite.h"
#include "support/sync_counting_vfs.h"
#include "support/temp_dir.h"

namespace halhq::db::sqlite {
namespace {

class SqliteBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("store.db");
    conn_ = SqliteConnection::Open(path_, clock_, /*create=*/true);
    conn_->Execute(
        "CREATE TABLE Bal ([RecID] INTEGER PRIMARY KEY, [Code] TEXT COLLATE NOCASE, [Qty] NUMERIC) ;"
        "CREATE TABLE HalcyonDocNumbers ([CO] TEXT COLLATE NOCASE, [Branch] TEXT COLLATE NOCASE, "
        "[ModCode] TEXT COLLATE NOCASE, [TxTp] TEXT COLLATE NOCASE, [Number] INTEGER)");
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

// T-SQL's Unicode literals N'...' stand for their text, in values, in an
// IF EXISTS condition and in a select list (SQLite has no N'...' of its own).
TEST_F(SqliteBackendTest, UnicodeLiteralsStandForTheirText) {
  conn_->Execute(
      "INSERT INTO Bal ([Code], [Qty]) VALUES (N'', NULL) ;\n"
      "IF EXISTS (SELECT 1 FROM Bal WHERE [Code] = N'') UPDATE Bal SET [Code] = N'caf\xC3\xA9 "
      "''N''' WHERE [Code] = N'' ELSE INSERT INTO Bal ([Code]) VALUES ('none') ;");
  EXPECT_EQ(Scalar("SELECT [Code] FROM Bal"), "caf\xC3\xA9 'N'");
  EXPECT_EQ(Scalar("SELECT N'a' || [Code] AS C FROM Bal"), "acaf\xC3\xA9 'N'");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal"), "1");
}

// The same rows compared by another program's connection: SQLite's own
// NOCASE, where trailing blanks count.
TEST_F(SqliteBackendTest, OtherClientsCompareWithSqliteNocase) {
  conn_->Execute("INSERT INTO Bal ([Code], [Qty]) VALUES ('abc  ', '1')");
  testing::PlainSqlite plain(path_);
  EXPECT_EQ(plain.Scalar("SELECT COUNT(*) FROM Bal WHERE [Code] = 'ABC'"), "0");
  EXPECT_EQ(plain.Scalar("SELECT COUNT(*) FROM Bal WHERE [Code] = 'ABC  '"), "1");
}

// Without trailing blanks the server's comparison orders every pair of texts
// exactly as SQLite's NOCASE does, so an index on such keys is in the same
// order for the server and for any other client.
TEST_F(SqliteBackendTest, TextsWithoutTrailingBlanksOrderAsSqliteNocase) {
  const char* texts[] = {"",     "a",  "A",   "ab",  "aB",  "a!", "a\t", "a_",  "a`", "[",
                         "Z",    "z",  "@",   "001", "01",  "1",  "1a",   "1A ", "~",  "\x7F",
                         "\xC3\xA9", "\xC3\x89", " a", "a b"};
  std::string values;
  for (const char* t : texts) values += (values.empty() ? "(" : "), (") + QuotedStr(t);
  conn_->Execute("INSERT INTO Bal ([Code]) VALUES " + values + ")");
  conn_->Execute("UPDATE Bal SET [Code] = rtrim([Code])");
  const std::string pairs =
      "SELECT a.[RecID] AS A, b.[RecID] AS B, "
      "CASE WHEN a.[Code] < b.[Code] THEN -1 WHEN a.[Code] = b.[Code] THEN 0 ELSE 1 END AS R "
      "FROM Bal a, Bal b ORDER BY a.[RecID], b.[RecID]";
  std::vector<std::vector<std::string>> server;
  ResultSet rs = conn_->Query(pairs);
  for (size_t i = 0; i < rs.RecordCount(); ++i) {
    server.push_back({rs.AsString(i, "A"), rs.AsString(i, "B"), rs.AsString(i, "R")});
  }
  testing::PlainSqlite plain(path_);
  ASSERT_EQ(server.size(), std::size(texts) * std::size(texts));
  EXPECT_EQ(server, plain.Rows(pairs));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal a, Bal b WHERE a.[Code] = b.[Code]"),
            IntToStr(std::size(texts) + 8));  // a/A, ab/aB, Z/z, 1a/1A, both ways
}

// A number reads as the text SQLite itself gives it (the backend writes
// integers, and amounts with four decimals or fewer, without SQLite's
// printf), whatever the value: REALs over amounts, quantities, zero and
// values no amount has; integers over the whole 64 bits.
TEST_F(SqliteBackendTest, NumbersReadAsSqliteWritesThem) {
  std::vector<double> values = {0.0,     -0.0,     10.0,   -0.5,  1e10,   0.0001,
                                -0.0012, 1e-5,     5e-5,   1e11,  1e20,   99999999999.9999,
                                1.0 / 3, 0.1 + 0.2, 123456789012.5, 2.5e-7, -1e15};
  std::vector<long long> integers = {0, -1, 1, 9, 10, -10, std::numeric_limits<long long>::max(),
                                     std::numeric_limits<long long>::min()};
  std::mt19937_64 random(20261217);
  std::uniform_int_distribution<long long> ten_thousandths(-1000000000000000LL,
                                                           1000000000000000LL);
  std::uniform_int_distribution<long long> any_integer(std::numeric_limits<long long>::min(),
                                                       std::numeric_limits<long long>::max());
  std::uniform_real_distribution<double> exponent(-6, 16), unit(0, 1);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(static_cast<double>(ten_thousandths(random)) / 10000);
    values.push_back(static_cast<double>(ten_thousandths(random) % 1000000) / 100);
    values.push_back((unit(random) < 0.5 ? -1 : 1) * std::pow(10.0, exponent(random)));
  }
  while (integers.size() < values.size()) {
    integers.push_back(any_integer(random) >> (random() % 64));
  }
  conn_->Execute("CREATE TABLE Numbers ([RecID] INTEGER PRIMARY KEY, [V] REAL, [I] INTEGER)");
  testing::PlainSqlite plain(path_);
  std::string insert;
  for (size_t i = 0; i < values.size(); ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", values[i]);
    // The smallest integer has no literal of its own: it is written as a sum.
    const std::string integer = integers[i] == std::numeric_limits<long long>::min()
                                    ? "-9223372036854775807 - 1"
                                    : std::to_string(integers[i]);
    insert += std::string("INSERT INTO Numbers ([V], [I]) VALUES (") + text + ", " + integer +
              ");";
  }
  plain.Exec("BEGIN;" + insert + "COMMIT;");
  const std::string query = "SELECT [RecID], [V], [I] FROM Numbers ORDER BY [RecID]";
  const std::vector<std::vector<std::string>> expected = plain.Rows(query);
  const ResultSet read = conn_->Query(query);
  ASSERT_EQ(read.RecordCount(), expected.size());
  for (size_t row = 0; row < expected.size(); ++row) {
    ASSERT_EQ(read.AsString(row, "RecID"), expected[row][0]);
    ASSERT_EQ(read.AsString(row, "V"), expected[row][1]) << std::hexfloat << values[row];
    ASSERT_EQ(read.AsString(row, "I"), expected[row][2]) << integers[row];
  }
}

// A file that is not a database is named in the message, which SQLite's own
// words ("file is not a database") are not.
TEST_F(SqliteBackendTest, AFileThatIsNotADatabaseIsNamed) {
  const std::string path = dir_.File("notes.db");
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fputs("these are notes, not a database, long enough for a header ............", file);
  std::fclose(file);
  try {
    SqliteConnection::Open(path, clock_);
    FAIL() << "opened";
  } catch (const DbError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open database " + path + ": file is not a database");
  }
}

TEST_F(SqliteBackendTest, CommitsAreSynchronousFull) {
  EXPECT_EQ(Scalar("PRAGMA synchronous"), "2");
}

// A transaction begun unsynced commits without a sync of its own when the
// file keeps a write-ahead log, and the next ordinary commit syncs it with
// its own; with a rollback journal it is synced as any other.
TEST(SqliteUnsyncedCommitTest, WaitsForTheNextCommitOnlyWithTheWriteAheadLog) {
  testing::TempDir dir;
  FixedClock clock{LocalTime{2025, 3, 1, 0, 14, 59}};
  for (const std::string journal : {"wal", "delete"}) {
    SCOPED_TRACE(journal);
    const std::string path = dir.File(journal + ".db");
    testing::SyncCountingVfs syncs;
    auto conn = SqliteConnection::Open(path, clock, /*create=*/true);
    conn->ExecuteScript("PRAGMA journal_mode = " + journal +
                        "; CREATE TABLE Numbers ([RecID] INTEGER PRIMARY KEY, [N] INTEGER)");
    auto commit = [&](bool unsynced, int n) {
      const int before = syncs.Total();
      unsynced ? conn->BeginUnsynced() : conn->Begin();
      conn->Execute("INSERT INTO Numbers ([N]) VALUES (" + std::to_string(n) + ")");
      conn->Commit();
      EXPECT_EQ(conn->Query("PRAGMA synchronous").AsString(0, "synchronous"), "2");
      return syncs.Total() - before;
    };
    const int synced = commit(false, 1);
    EXPECT_GT(synced, 0);
    if (journal == "wal") {
      // Twice: the level is set again for every such transaction.
      EXPECT_EQ(commit(true, 2), 0);
      EXPECT_EQ(commit(true, 3), 0);
    } else {
      EXPECT_EQ(commit(true, 2), synced);
      EXPECT_EQ(commit(true, 3), synced);
    }
    EXPECT_EQ(commit(false, 4), synced);
    // A rolled back one leaves the connection synchronous too.
    conn->BeginUnsynced();
    conn->Rollback();
    EXPECT_EQ(conn->Query("PRAGMA synchronous").AsString(0, "synchronous"), "2");
    EXPECT_EQ(commit(false, 5), synced);
    conn.reset();
    testing::PlainSqlite plain(path);
    EXPECT_EQ(plain.Scalar("SELECT group_concat([N]) FROM Numbers"), "1,2,3,4,5");
  }
}

TEST_F(SqliteBackendTest, UpsertInsertsThenUpdates) {
  const std::string upsert =
      "IF EXISTS ( SELECT [RecID] FROM Bal WITH (UPDLOCK, HOLDLOCK) WHERE [Code] = 'A1' ) "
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

// A read ahead runs its queries in one read transaction of its own, which
// ends with them, also when one fails: the file is free for other programs'
// writes at once (this file keeps a rollback journal, where a reader blocks
// a writer's commit), and the connection begins its next transaction.
TEST_F(SqliteBackendTest, QueryEachEndsItsReadTransaction) {
  conn_->Execute("INSERT INTO Bal ([Code], [Qty]) VALUES ('a', '1')");
  std::vector<ResultSet> sets =
      conn_->QueryEach({"SELECT COUNT(*) AS N FROM Bal", "SELECT [Code] FROM Bal"});
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].AsInt(0, "N"), 1);
  EXPECT_EQ(sets[1].AsString(0, "Code"), "a");
  EXPECT_THROW(conn_->QueryEach({"SELECT COUNT(*) AS N FROM Bal", "SELECT * FROM Missing"}),
               DbError);
  EXPECT_FALSE(conn_->InTransaction());
  testing::PlainSqlite till(path_, /*busy_timeout_ms=*/100);
  till.Exec("INSERT INTO Bal ([Code], [Qty]) VALUES ('b', '2')");
  conn_->Begin();
  conn_->Execute("INSERT INTO Bal ([Code], [Qty]) VALUES ('c', '3')");
  conn_->Commit();
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Bal"), "3");
}

}  // namespace
}  // namespace halhq::db::sqlite
