#include "core/db/odbc/error.h"

#include <sqlext.h>

#include "core/db/connection.h"

namespace halhq::db::odbc {

void ThrowDiagnostics(SQLSMALLINT type, SQLHANDLE handle, const std::string& context) {
  std::string message;
  bool lost = false;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {0};
    SQLCHAR text[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!Ok(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof(text), &length))) break;
    std::string sqlstate(reinterpret_cast<char*>(state));
    if (sqlstate.rfind("08", 0) == 0) lost = true;
    if (!message.empty()) message += "\n";
    message += reinterpret_cast<char*>(text);
  }
  throw DbError(message.empty() ? context : message, lost);
}

}  // namespace halhq::db::odbc
