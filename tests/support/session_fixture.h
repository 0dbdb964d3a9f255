// A session on fresh SQLite databases in a temporary folder: an empty Common
// database and an empty company database, connected as `common` and
// `halcyon`, a recording operator and a clock standing at 2025/03/02 08:04:09.
// The program folder (ExePath) is the temporary folder.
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
  // First column of the first row of a company query ("" when no row).
  std::string Scalar(const std::string& sql);

  db::Connection& company() { return *session.db.halcyon; }

  TempDir dir;
  RecordingOperator ui;
  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  Session session{ui, clock};
  std::string common_path;
  std::string company_path;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_SESSION_FIXTURE_H_
