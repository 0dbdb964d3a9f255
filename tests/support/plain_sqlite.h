// A connection to a SQLite file as any other program opens it (a till, the
// sqlite3 shell, Python's sqlite3): the plain SQLite library with no
// collation or function of the server registered, and a busy timeout.
//
//   PlainSqlite till(f.company_path);
//   till.Exec("INSERT INTO SvrHQTrig ([Status], [CO]) VALUES ('0', '01')");
//   EXPECT_EQ(till.Scalar("PRAGMA integrity_check"), "ok");
#ifndef HALHQ_TESTS_SUPPORT_PLAIN_SQLITE_H_
#define HALHQ_TESTS_SUPPORT_PLAIN_SQLITE_H_

#include <string>
#include <vector>

struct sqlite3;

namespace halhq::testing {

class PlainSqlite {
 public:
  // Fails the test when the file cannot be opened.
  explicit PlainSqlite(const std::string& path, int busy_timeout_ms = 5000);
  ~PlainSqlite();
  PlainSqlite(const PlainSqlite&) = delete;
  PlainSqlite& operator=(const PlainSqlite&) = delete;

  // Runs plain SQLite statements; fails the test with SQLite's message.
  void Exec(const std::string& sql);
  // Every row of a query, each field as text ("NULL" for NULL); fails the
  // test with SQLite's message.
  std::vector<std::vector<std::string>> Rows(const std::string& sql);
  // The first field of the first row; "" when there is no row.
  std::string Scalar(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_PLAIN_SQLITE_H_
