// The databases a test runs on: SQLite files in the test's folder (the
// default) or, when the environment variable HALHQ_TEST_ODBC holds an ODBC
// connection string, databases on that SQL Server (or other T-SQL server).
//
// On the server each database is created once per test program from the
// schema's DDL, emptied (every table truncated) whenever a test asks for it
// again, and dropped when the program ends. Its name is "hqt<pid>_<stem>",
// the stem being the file name without ".db", so two test programs running
// at once never share a database.
//
//   db::DbSettings s = FreshDatabase(schema::Database::kCompany, dir, "company.db");
//   auto conn = db::OpenConnection(s, clock);   // SQLite file or the server
//
// A fixture adopts the server by taking its databases from FreshDatabase (or
// OpenFreshDatabase) instead of creating SQLite files itself; a test that is
// about SQLite itself or needs the database's clock at a fixed date calls
// SKIP_ON_TEST_SERVER(reason) first.
#ifndef HALHQ_TESTS_SUPPORT_TEST_DATABASES_H_
#define HALHQ_TESTS_SUPPORT_TEST_DATABASES_H_

#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/db/connection.h"
#include "core/environment.h"
#include "schema/schema.h"

namespace halhq::testing {

// The connection string of HALHQ_TEST_ODBC; "" when the tests run on SQLite.
// On the server every connection is encrypted and its certificate checked
// against the CA file HALHQ_TEST_CAFILE (scripts/test-odbc sets it), else
// the shipped test server's CA /opt/bbf/tls/ca.crt when it is there: the
// first call makes that the process's SQL Server rule.
const std::string& TestServer();
inline bool OnTestServer() { return !TestServer().empty(); }

// The settings of the database `database` of the test server, as the
// configuration would name it. Only on the server.
DbSettings ServerSettings(const std::string& database);

// The settings of a new, empty database of kind `kind` named `file`: on
// SQLite the file `dir`/`file` (created now; it must not exist), on the test
// server the database of that stem (created or emptied now). Throws
// db::DbError when the database cannot be made.
DbSettings FreshDatabase(schema::Database kind, const std::filesystem::path& dir,
                         const std::string& file);

// FreshDatabase, then a connection to it. `clock` must outlive the connection.
std::unique_ptr<db::Connection> OpenFreshDatabase(schema::Database kind,
                                                   const std::filesystem::path& dir,
                                                   const std::string& file, const Clock& clock);

// The settings of the database named `file` (SQLite file or server database)
// without creating or emptying it: for tests that name a database that is
// meant not to exist.
DbSettings DatabaseSettings(const std::filesystem::path& dir, const std::string& file);

// Makes the database named `file` not exist: removes the SQLite file, or
// drops the server database this program made (every connection to it must
// be closed first). Throws db::DbError when the server refuses the drop.
void RemoveDatabase(const std::filesystem::path& dir, const std::string& file);

// A connection to an empty scratch database of the test server (created once
// per program) for tests that make their own tables. Only on the server.
// A statement waits at most `timeout_seconds` for a lock or the server.
std::unique_ptr<db::Connection> OpenScratchDatabase(int timeout_seconds = 60);

// The message the engine behind `conn` gives for a statement on the table
// `table` that does not exist ("no such table: SysAP" on SQLite): tests of a
// routine's message compare the routine's own words and take the database's
// part from here.
std::string NoSuchTable(db::Connection& conn, const std::string& table);

// `expected` with every "no such table: NAME" (SQLite's words) replaced by
// NoSuchTable(conn, NAME), so one expected text serves both engines.
std::string InEngineWords(db::Connection& conn, std::string expected);

}  // namespace halhq::testing

// Skips the current test when it runs on the test server, saying why.
#define SKIP_ON_TEST_SERVER(reason) \
  if (::halhq::testing::OnTestServer()) GTEST_SKIP() << "Runs on SQLite only: " << (reason)

#endif  // HALHQ_TESTS_SUPPORT_TEST_DATABASES_H_
