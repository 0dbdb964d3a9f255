// What kind of fault a database error is: the table of SQLSTATEs and server
// error numbers, and on every engine a row held by another writer past the
// wait (transient) against a statement on a missing table (a data error).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/clock.h"
#include "core/db/odbc/error.h"
#include "core/db/odbc/session.h"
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
  };
  for (const DiagnosticCase& c : cases) {
    EXPECT_EQ(odbc::ClassifyDiagnostic(c.sqlstate, c.native, c.engine), c.fault)
        << c.sqlstate << " " << c.native;
  }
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

INSTANTIATE_TEST_SUITE_P(Engines, EngineFaultTest, ::testing::ValuesIn(Engines()),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace halhq::db
