// A session on fresh databases: an empty Common database and an empty company
// database, connected as `common` and `halcyon`, a recording operator and a
// clock standing at 2025/03/02 08:04:09. The program folder (ExePath) is a
// temporary folder. The databases are SQLite files in that folder or, when
// HALHQ_TEST_ODBC is set, databases of that server (support/test_databases.h):
// tests reach them through the connections, the settings or OpenCommon /
// OpenCompany, never through the file paths.
//
//   SessionFixture f;
//   f.Exec("INSERT INTO SysBranch ([CO], [Branch]) VALUES ('01', '001')");
//   EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SysBranch"), "1");
#ifndef HALHQ_TESTS_SUPPORT_SESSION_FIXTURE_H_
#define HALHQ_TESTS_SUPPORT_SESSION_FIXTURE_H_

#include <memory>
#include <string>

#include "core/clock.h"
#include "core/session.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace halhq::testing {

class SessionFixture {
 public:
  SessionFixture();

  // Runs statements on the company database; fails the test on error.
  void Exec(const std::string& sql);
  // Runs statements on the Common database; fails the test on error.
  void ExecCommon(const std::string& sql);
  // First column of the first row of a company query ("" when no row), a
  // decimal in its shortest form (support/query_text.h).
  std::string Scalar(const std::string& sql);
  // Every row of a company query as text (RowsText of support/query_text.h).
  std::string Rows(const std::string& sql, const std::string& column_sep = " ",
                   const std::string& row_sep = ",");

  db::Connection& company() { return *session.db.halcyon; }
  // Another connection to the Common / company database.
  std::unique_ptr<db::Connection> OpenCommon() const;
  std::unique_ptr<db::Connection> OpenCompany() const;

  TempDir dir;
  RecordingOperator ui;
  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  Session session{ui, clock};
  DbSettings common_settings;
  DbSettings company_settings;
  // The files of the SQLite databases (not used on the test server).
  std::string common_path;
  std::string company_path;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_SESSION_FIXTURE_H_
