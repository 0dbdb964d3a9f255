// What kind of fault a database error is: the table of SQLSTATEs and server
// error numbers, and on every engine a row held by another writer past the
// wait (transient) against a statement on a missing table (a data error); on
// SQLite a file that is full or may not be written (the store's error).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/db/odbc/error.h"
#include "core/db/odbc/session.h"
#include "core/db/sqlite/error.h"
#include "core/db/sqlite/session.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"

namespace halhq::db {
namespace {

struct DiagnosticCase {
  const char* sqlstate;
  long native;
  DbFault fault;
  odbc::OdbcEngine engine = odbc::OdbcEngine::kSqlServer;
};

TEST(ClassifyDiagnosticTest, StatesAndNumbers) {
  const DiagnosticCase cases[] = {
      {"08S01", 0, DbFault::kConnectionLost},  // communication link failure
      {"08001", 0, DbFault::kConnectionLost},  // cannot connect
      {"08003", 0, DbFault::kConnectionLost},  // connection not open
      {"HYT00", 0, DbFault::kTransient},       // query time-out
      {"HYT01", 0, DbFault::kTransient},       // connection time-out
      {"40001", 1205, DbFault::kTransient},    // deadlock victim
      {"HY000", 1205, DbFault::kTransient},    // the same, as some drivers give it
      {"HY000", 1222, DbFault::kTransient},    // lock request time-out
      {"23000", 2627, DbFault::kData},         // duplicate key
      {"42S02", 208, DbFault::kData},          // no such table
      {"HY000", 50001, DbFault::kData},        // THROW of a batch (a lost claim)
      {"", 0, DbFault::kData},
      {"HY000", 5, DbFault::kTransient, odbc::OdbcEngine::kSqlite},   // busy
      {"HY000", 6, DbFault::kTransient, odbc::OdbcEngine::kSqlite},   // locked
      {"HY000", 5, DbFault::kData},                                   // not busy on SQL Server
      {"HY000", 1205, DbFault::kData, odbc::OdbcEngine::kSqlite},     // not a deadlock on SQLite
      {"HY000", 19, DbFault::kData, odbc::OdbcEngine::kSqlite},       // constraint
      {"42000", 9002, DbFault::kStore},   // the transaction log is full
      {"HY000", 9002, DbFault::kStore},   // the same, as some drivers give it
      {"42000", 1105, DbFault::kStore},   // a filegroup is full
      {"HY000", 1101, DbFault::kStore},   // no page for want of disk space
      {"HY000", 13, DbFault::kData},      // not "full" on SQL Server
      {"HY000", 13, DbFault::kStore, odbc::OdbcEngine::kSqlite},    // full
      {"HY000", 10, DbFault::kStore, odbc::OdbcEngine::kSqlite},    // disk I/O error
      {"HY000", 778, DbFault::kStore, odbc::OdbcEngine::kSqlite},   // I/O error on a write
      {"HY000", 8, DbFault::kStore, odbc::OdbcEngine::kSqlite},     // read-only
      {"HY000", 14, DbFault::kStore, odbc::OdbcEngine::kSqlite},    // cannot open
      {"HY000", 9002, DbFault::kData, odbc::OdbcEngine::kSqlite},   // not a log on SQLite
      {"08S01", 9002, DbFault::kConnectionLost},  // a lost link above all
  };
  for (const DiagnosticCase& c : cases) {
    EXPECT_EQ(odbc::ClassifyDiagnostic(c.sqlstate, c.native, c.engine), c.fault)
        << c.sqlstate << " " << c.native;
  }
}

// SQLite's own result codes, primary and extended.
TEST(SqliteFaultTest, ResultCodes) {
  struct Case {
    int code;
    DbFault fault;
  };
  const std::vector<Case> cases = {
      {SQLITE_FULL, DbFault::kStore},
      {SQLITE_IOERR, DbFault::kStore},
      {SQLITE_IOERR_WRITE, DbFault::kStore},
      {SQLITE_IOERR_FSYNC, DbFault::kStore},
      {SQLITE_READONLY, DbFault::kStore},
      {SQLITE_READONLY_DBMOVED, DbFault::kStore},
      {SQLITE_CANTOPEN, DbFault::kStore},
      {SQLITE_PERM, DbFault::kStore},
      {SQLITE_CORRUPT, DbFault::kStore},
      {SQLITE_BUSY, DbFault::kTransient},
      {SQLITE_BUSY_SNAPSHOT, DbFault::kTransient},
      {SQLITE_LOCKED, DbFault::kTransient},
      {SQLITE_CONSTRAINT_UNIQUE, DbFault::kData},
      {SQLITE_ERROR, DbFault::kData},
      {SQLITE_MISMATCH, DbFault::kData},
  };
  for (const Case& c : cases) EXPECT_EQ(sqlite::SqliteFault(c.code), c.fault) << c.code;
}

using Opener = std::function<std::unique_ptr<Connection>(const std::string& path)>;

struct Engine {
  const char* name;
  Opener open;
  const char* table;  // creates table Held with one row
};

constexpr const char* kSqliteTable = "CREATE TABLE Held ([K] TEXT, [V] TEXT) ;"
                                     "INSERT INTO Held ([K], [V]) VALUES ('a', '')";
constexpr const char* kTsqlTable = "DROP TABLE IF EXISTS Held ;"
                                   "CREATE TABLE Held ([K] varchar(5), [V] varchar(10)) ;"
                                   "INSERT INTO Held ([K], [V]) VALUES ('a', '')";

const FixedClock& TestClock() {
  static const FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  return clock;
}

std::vector<Engine> Engines() {
  std::vector<Engine> engines = {
      {"SQLite",
       [](const std::string& path) {
         return sqlite::SqliteConnection::Open(path, TestClock(), true, 300);
       },
       kSqliteTable},
      {"ODBC",
       [](const std::string& path) {
         return odbc::OdbcConnection::Open("Driver={SQLite3};Database=" + path + ";Timeout=300;",
                                           1);
       },
       kSqliteTable}};
  if (testing::OnTestServer()) {
    engines.push_back({"TSQL",
                       [](const std::string&) { return testing::OpenScratchDatabase(1); },
                       kTsqlTable});
  }
  return engines;
}

class EngineFaultTest : public ::testing::TestWithParam<Engine> {
 protected:
  std::unique_ptr<Connection> Open() { return GetParam().open(dir_.File("fault.db")); }
  testing::TempDir dir_;
};

TEST_P(EngineFaultTest, RowHeldPastTheWaitIsTransientAMissingTableIsNot) {
  auto holder = Open();
  holder->Execute(GetParam().table);
  auto writer = Open();
  try {
    writer->Execute("UPDATE NoSuchTable SET [V] = 'x'");
    FAIL() << "a missing table must fail";
  } catch (const DbError& e) {
    EXPECT_EQ(e.fault(), DbFault::kData) << e.what();
  }
  holder->Begin();
  holder->Execute("UPDATE Held SET [V] = 'held' WHERE [K] = 'a'");
  try {
    writer->Begin();
    writer->Execute("UPDATE Held SET [V] = 'mine' WHERE [K] = 'a'");
    writer->Commit();
    FAIL() << "the held row must stop the writer";
  } catch (const DbError& e) {
    EXPECT_EQ(e.fault(), DbFault::kTransient) << e.what();
  }
  try {
    if (writer->InTransaction()) writer->Rollback();
  } catch (const DbError& e) {
    // FreeTDS gives up the link after cancelling a timed-out statement.
    EXPECT_TRUE(e.connection_lost()) << e.what();
  }
  holder->Rollback();
  // Once the holder is gone the same work succeeds (on a new link).
  writer = Open();
  writer->Begin();
  writer->Execute("UPDATE Held SET [V] = 'mine' WHERE [K] = 'a'");
  writer->Commit();
  EXPECT_EQ(holder->Query("SELECT [V] FROM Held").AsString(0, "V"), "mine");
}

// A file that reached its size limit and one that may not be written, met
// midway through a transaction: errors of the store, with SQLite's message,
// and nothing of the transaction is kept. (SQLite may have ended the
// transaction itself: through the ODBC driver the rollback then fails, which
// the reconnecting layer answers with a new link.)
TEST_P(EngineFaultTest, FullAndReadOnlyFilesAreTheStoresErrors) {
  if (std::string(GetParam().name) == "TSQL") GTEST_SKIP() << "the file limits are SQLite's";
  auto conn = Open();
  conn->Execute(GetParam().table);
  const long long pages = conn->Query("PRAGMA page_count").AsInt(0, "page_count");
  conn->Execute("PRAGMA max_page_count = " + std::to_string(pages + 2));
  conn->Begin();
  try {
    for (int i = 0; i < 100; ++i) {
      conn->Execute("INSERT INTO Held ([K], [V]) VALUES ('b', '" + std::string(1000, 'x') + "')");
    }
    FAIL() << "the file must fill up";
  } catch (const DbError& e) {
    EXPECT_EQ(e.fault(), DbFault::kStore) << e.what();
    EXPECT_NE(std::string(e.what()).find("database or disk is full"), std::string::npos)
        << e.what();
    EXPECT_FALSE(e.transient());
  }
  try {
    if (conn->InTransaction()) conn->Rollback();
  } catch (const DbError& e) {
    EXPECT_NE(std::string(e.what()).find("no transaction is active"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(conn->Query("SELECT COUNT(*) AS N FROM Held").AsInt(0, "N"), 1);

  conn->Execute("PRAGMA query_only = 1");
  try {
    conn->Execute("UPDATE Held SET [V] = 'x'");
    FAIL() << "a read-only connection must refuse the write";
  } catch (const DbError& e) {
    EXPECT_EQ(e.fault(), DbFault::kStore) << e.what();
    EXPECT_NE(std::string(e.what()).find("attempt to write a readonly database"),
              std::string::npos)
        << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineFaultTest, ::testing::ValuesIn(Engines()),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace halhq::db
