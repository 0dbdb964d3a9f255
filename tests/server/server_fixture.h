// A server installation on SQLite files in a temporary folder, for the
// start-up, cycle and shell tests: the Common database common.db with the
// category ALL ("All Stores"), store databases that the service log-in
// accepts (user SYSTEM, password kServicePassword, the period 202503 open,
// one VAT rate; the clock stands at 2025/03/02 08:04:09), and the configuration file.
//
//   ServerFixture f;
//   f.AddService({"01", "001", "Main Street", "store1.db"});
//   f.AddService({"02", "001", "Harbour", "gone.db", 5, /*create=*/false});
//   RunStartUp(session, fields, f.Options());
//
// Header only: the core and the app tests both include it.
#ifndef HALHQ_TESTS_CORE_SERVER_FIXTURE_H_
#define HALHQ_TESTS_CORE_SERVER_FIXTURE_H_

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "server/startup.h"
#include "schema/schema.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_builder.h"

namespace halhq::testing {

inline constexpr const char* kServicePassword = "Pass ;word";

struct ServiceSpec {
  std::string co, branch, name, file;
  int interval = 5;
  bool create = true;  // false: the store database does not exist
  std::string category = "ALL";
};

class ServerFixture {
 public:
  ServerFixture() {
    common_path = dir.File("common.db");
    schema::CreateSqliteDatabase(schema::Database::kCommon, common_path);
    ExecCommon(
        "INSERT INTO vcSvrCategory ([Suite], [SvrCatCode], [SvrCatDesc]) VALUES "
        "('HALCYON', 'ALL', 'All Stores')");
  }

  void ExecCommon(const std::string& sql) { Exec(common_path, sql); }

  // Statements on the SQLite file `path`; fails the test on error.
  void Exec(const std::string& path, const std::string& sql) {
    try {
      db::sqlite::SqliteConnection::Open(path, clock)->Execute(sql);
    } catch (const db::DbError& e) {
      ADD_FAILURE() << e.what() << "\n" << sql;
    }
  }

  // A vcServices row (and its vcSettings store name) whose company database
  // is the file `s.file` of the fixture folder, made ready for the log-in
  // unless `s.create` is false.
  void AddService(const ServiceSpec& s) {
    ExecCommon(
        "INSERT INTO vcServices ([Suite], [SvrCatCode], [SvrName], [DefCO], [DefBranch], "
        "[LocDBHost], [LocDBDBase], [LocDBUser], [LocDBPswd], [LocDBConnector], "
        "[LocDBOnAzure], [RunInterval0]) VALUES ('HALCYON', " +
        QuotedStr(s.category) + ", 'HQSERVER', " + QuotedStr(s.co) + ", " + QuotedStr(s.branch) +
        ", " + QuotedStr(dir.path().string()) + ", " + QuotedStr(s.file) +
        ", 'hq', 'db-secret', 'SQLite', 'N', " + IntToStr(s.interval) + ")");
    ExecCommon(
        "INSERT INTO vcSettings ([DefCo], [DefBranch], [SvrCatCode], [DisplayName]) "
        "VALUES (" +
        QuotedStr(s.co) + ", " + QuotedStr(s.branch) + ", " + QuotedStr(s.category) + ", " +
        QuotedStr(s.name) + ")");
    if (s.create) CreateStore(dir.File(s.file), s.co, s.branch);
  }

  // A company database with what the log-in of user SYSTEM needs: the demo
  // master data of company `co` and `branch` (with trading branches
  // 001..003, the periods around the fixture's day).
  void CreateStore(const std::string& path, const std::string& co, const std::string& branch) {
    schema::CreateSqliteDatabase(schema::Database::kCompany, path);
    demo::SeedCompany(*db::sqlite::SqliteConnection::Open(path, clock), co, branch, clock.Now(),
                      kServicePassword);
  }

  // MSHelp16.cnf naming the fixture's Common database, with `extra` lines
  // appended; returns its path.
  std::string WriteConfig(const std::string& extra = "") {
    std::string path = dir.File("MSHelp16.cnf");
    std::ofstream(path) << "[System]\nFormat=A\n[Common]\nConnector=SQLite\nHost="
                        << dir.path().string()
                        << "\nDBName=common.db\nServicePswd=" << kServicePassword << "\n"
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
    db::ResultSet rs = db::sqlite::SqliteConnection::Open(common_path, clock)->Query(sql);
    return rs.Empty() ? "" : rs.AsString(0, rs.Columns().at(0));
  }

  TempDir dir;
  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  std::string common_path;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_CORE_SERVER_FIXTURE_H_
