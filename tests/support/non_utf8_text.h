// Text that is not UTF-8 in a test database: the bytes "GR\xC3(" (a lead
// byte followed by one that cannot continue it), as a till typing in another
// code page leaves them.
//
//   f.Exec("store1.db", "UPDATE SysUser SET [UserGroup] = " + NonUtf8Sql());
//   EXPECT_EQ(back["error"], "... " + NonUtf8AsWritten() + " ...");
//
// SQLite keeps the bytes as they are, and the program's JSON holds U+FFFD
// where the bad byte was. A SQL Server varchar has a code page: its bytes
// reach the program through the driver converted to UTF-8 (the test
// server's Windows-1252 reads C3 as "Ã"), so there invalid UTF-8 cannot come
// from a row at all and the same row reads "GRÃ(".
#ifndef HALHQ_TESTS_SUPPORT_NON_UTF8_TEXT_H_
#define HALHQ_TESTS_SUPPORT_NON_UTF8_TEXT_H_

#include <string>

#include "support/test_databases.h"

namespace halhq::testing {

// The bytes as an expression of the engine's SQL.
inline std::string NonUtf8Sql() {
  return OnTestServer() ? "CAST(0x4752C328 AS varchar(20))" : "CAST(x'4752C328' AS TEXT)";
}

// The text the program writes for them in its JSON, its metrics and its
// window: "GR" U+FFFD "(" on SQLite, "GRÃ(" on the server.
inline std::string NonUtf8AsWritten() {
  return OnTestServer() ? "GR\xC3\x83(" : "GR\xEF\xBF\xBD(";
}

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_NON_UTF8_TEXT_H_
