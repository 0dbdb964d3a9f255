/*
 * Assembles the connection string by passing each variable value through one quoting step that
 * either wraps it in braces or throws, so a caller gets a complete string or none.
 */
#include "core/db/connect_string.h"

#include "core/db/connection.h"

namespace halhq::db {

std::string BraceValue(const std::string& what, const std::string& value) {
  // An empty value passes and gives "{}"; "a;b" gives "{a;b}", while "a}b" throws.
  if (value.find('}') != std::string::npos) {
    // The message carries only the label, not the value, so a rejected password stays out of error
    // texts.
    throw DbError("The " + what + " of the connection holds '}', which the database driver "
                  "cannot receive; change the " + what + ".");
  }
  return "{" + value + "}";
}

std::string BuildConnectString(const std::string& section, const std::string& database,
                               const std::string& user, const std::string& password) {
  std::string s = std::string("Driver=") + BraceValue("driver", kSqlServerDriver) + ";";
  s += "Servername=" + BraceValue("driver settings section", section) + ";";
  s += "Database=" + BraceValue("database name", database) + ";";
  s += "UID=" + BraceValue("user", user) + ";";
  s += "PWD=" + BraceValue("password", password) + ";";
  // Has the driver exchange text with this program as UTF-8; the fixed value is already braced and
  // skips the check.
  s += "ClientCharset={UTF-8};";
  return s;
}

}  // namespace halhq::db
