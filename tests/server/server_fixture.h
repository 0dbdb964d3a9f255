// A server installation for the start-up, cycle and shell tests: the Common
// database with the category ALL ("All Stores"), store databases that the
// service log-in accepts (user SYSTEM, password kServicePassword, the periods
// around the database's day open, one VAT rate), and the configuration file
// in a temporary folder. The fixture's clock stands at 2025/03/02 08:04:09.
//
// The databases are SQLite files in the folder or, when HALHQ_TEST_ODBC is
// set, databases of that server (support/test_databases.h), and the services
// and the configuration name them with their connector. Tests reach them
// through the fixture (Db, Exec, Settings, DbName), never through file
// paths: on the server a store is known by its database name, not "store1.db".
// There the databases are made once per test program and emptied by the next
// fixture, so two fixtures alive at once share them.
//
//   ServerFixture f;
//   f.AddService({"01", "001", "Main Street", "store1.db"});
//   f.AddService({"02", "001", "Harbour", "gone.db", 5, /*create=*/false});
//   f.Exec("store1.db", "DELETE FROM SysUser");
//   RunStartUp(session, fields, f.Options());
//
// Header only: the core and the app tests both include it.
#ifndef HALHQ_TESTS_CORE_SERVER_FIXTURE_H_
#define HALHQ_TESTS_CORE_SERVER_FIXTURE_H_

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/db/open.h"
#include "core/sql_text.h"
#include "server/startup.h"
#include "schema/schema.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"

namespace halhq::testing {

inline constexpr const char* kServicePassword = "Pass;word";

struct ServiceSpec {
  std::string co, branch, name, file;
  int interval = 5;
  bool create = true;  // false: the store database does not exist
  std::string category = "ALL";
};

class ServerFixture {
 public:
  ServerFixture() {
    FreshDatabase(schema::Database::kCommon, dir.path(), kCommonFile);
    ExecCommon(
        "INSERT INTO vcSvrCategory ([Suite], [SvrCatCode], [SvrCatDesc]) VALUES "
        "('HALCYON', 'ALL', 'All Stores')");
  }

  // The connection to the database named `file` (kCommonFile or a store's
  // file), opened on first use and kept.
  db::Connection& Db(const std::string& file) {
    std::unique_ptr<db::Connection>& conn = open_[file];
    if (!conn) conn = db::OpenConnection(Settings(file), clock);
    return *conn;
  }

  void ExecCommon(const std::string& sql) { Exec(kCommonFile, sql); }

  // Statements on the database named `file`; fails the test on error.
  void Exec(const std::string& file, const std::string& sql) {
    try {
      Db(file).Execute(sql);
    } catch (const db::DbError& e) {
      ADD_FAILURE() << e.what() << "\n" << sql;
    }
  }

  // How a service names the database `file`. SQLite takes no log-in: its
  // user and password are placeholders the service rows carry back.
  DbSettings Settings(const std::string& file) const {
    DbSettings s = DatabaseSettings(dir.path(), file);
    if (!OnTestServer()) {
      s.User = "hq";
      s.Pswd = "db-secret";
    }
    return s;
  }

  // The database name the program shows for the store `file`.
  std::string DbName(const std::string& file) const { return Settings(file).DBName; }

  // The reason the engine gives for a connection to the store `file`, which
  // does not exist.
  std::string MissingStoreReason(const std::string& file) const {
    if (!OnTestServer()) return "Database file not found: " + dir.File(file);
    try {
      db::OpenConnection(Settings(file), clock);
    } catch (const db::DbError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the store database " << file << " exists";
    return "";
  }

  // A vcServices row (and its vcSettings store name) whose company database
  // is `s.file`, made ready for the log-in unless `s.create` is false (then
  // it does not exist).
  void AddService(const ServiceSpec& s) {
    const DbSettings db = Settings(s.file);
    ExecCommon(
        "INSERT INTO vcServices ([Suite], [SvrCatCode], [SvrName], [DefCO], [DefBranch], "
        "[LocDBHost], [LocDBDBase], [LocDBUser], [LocDBPswd], [LocDBConnector], "
        "[LocDBOnAzure], [RunInterval0]) VALUES ('HALCYON', " +
        QuotedStr(s.category) + ", 'HQSERVER', " + QuotedStr(s.co) + ", " + QuotedStr(s.branch) +
        ", " + QuotedStr(db.Host) + ", " + QuotedStr(db.DBName) + ", " + QuotedStr(db.User) +
        ", " + QuotedStr(db.Pswd) + ", " + QuotedStr(db.Connector) + ", 'N', " +
        IntToStr(s.interval) + ")");
    ExecCommon(
        "INSERT INTO vcSettings ([DefCo], [DefBranch], [SvrCatCode], [DisplayName]) "
        "VALUES (" +
        QuotedStr(s.co) + ", " + QuotedStr(s.branch) + ", " + QuotedStr(s.category) + ", " +
        QuotedStr(s.name) + ")");
    if (s.create) {
      CreateStore(s.file, s.co, s.branch);
    } else {
      open_.erase(s.file);
      RemoveDatabase(dir.path(), s.file);
    }
  }

  // The company database `file` (made anew) with what the log-in of user
  // SYSTEM needs: the demo master data of company `co` and `branch` (with
  // trading branches 001..003, the periods around the database's day).
  void CreateStore(const std::string& file, const std::string& co, const std::string& branch) {
    open_.erase(file);
    FreshDatabase(schema::Database::kCompany, dir.path(), file);
    demo::SeedCompany(Db(file), co, branch, DatabaseToday(), kServicePassword);
  }

  // The day of the databases' clock: the fixture's day on SQLite, the
  // server's own on the test server.
  LocalTime DatabaseToday() {
    LocalTime today;
    const std::string now =
        Db(kCommonFile).Query("SELECT current_timestamp AS SDate").AsString(0, "SDate");
    EXPECT_TRUE(ParseDateTime(DateOnly(now), &today)) << now;
    return today;
  }

  // The settings of the Common database `file` as the configuration names it.
  DbSettings CommonSettings(const std::string& file = kCommonFile) const {
    return DatabaseSettings(dir.path(), file);
  }

  // Sets the clock to `h`:`m`:`s` of the database's day, for a test that
  // compares what the program stamps with the database's date (a trigger's
  // ProcessDate) with what it reckons by the clock ("done today"). Returns
  // the day as "yyyy/mm/dd". On SQLite the database's day is the clock's.
  std::string ClockOnDatabaseDay(int h, int m, int s) {
    LocalTime day = DatabaseToday();
    clock.Set(LocalTime{day.year, day.month, day.day, h, m, s});
    return DateText(day);
  }

  // MSHelp16.cnf naming the Common database `common_file` (the fixture's
  // own by default), with `extra` lines appended; returns its path.
  std::string WriteConfig(const std::string& extra = "",
                          const std::string& common_file = kCommonFile) {
    const DbSettings common = CommonSettings(common_file);
    std::string path = dir.File("MSHelp16.cnf");
    std::ofstream(path) << "[System]\nFormat=A\n[Common]\nConnector=" << common.Connector
                        << "\nHost=" << common.Host << "\nUser=" << common.User
                        << "\nPswd=" << common.Pswd << "\nDBName=" << common.DBName
                        << "\nServicePswd=" << kServicePassword << "\n"
                        << extra;
    return path;
  }

  // Start options: program file bin/halHQServer, program folder home/, the
  // configuration written now.
  StartOptions Options(const std::string& category = "", const std::string& auto_start = "") {
    StartOptions o;
    o.program_file = dir.File("bin/halHQServer");
    o.home_dir = dir.File("home");
    o.config_file = WriteConfig();
    o.category = category;
    o.auto_start = auto_start;
    return o;
  }

  // First column of the first row of a Common query ("" when no row).
  std::string CommonScalar(const std::string& sql) {
    db::ResultSet rs = Db(kCommonFile).Query(sql);
    return rs.Empty() ? "" : rs.AsString(0, rs.Columns().at(0));
  }

  static constexpr const char* kCommonFile = "common.db";
  TempDir dir;
  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};

 private:
  std::map<std::string, std::unique_ptr<db::Connection>> open_;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_CORE_SERVER_FIXTURE_H_
