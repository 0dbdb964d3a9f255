/*
 * Turns the diagnostic records of an ODBC handle into one DbError: each is classified by itself,
 * the texts are joined and the gravest fault is kept.
 */
#include "core/db/odbc/error.h"

#include <sqlext.h>

namespace halhq::db::odbc {

DbFault ClassifyDiagnostic(const std::string& sqlstate, long native, OdbcEngine engine) {
  if (sqlstate.rfind("08", 0) == 0) return DbFault::kConnectionLost;
  if (sqlstate == "HYT00" || sqlstate == "HYT01" || sqlstate == "40001") {
    return DbFault::kTransient;
  }
  // The same number differs by engine: native 5 is transient for SQLite but a data error for SQL
  // Server.
  const bool busy = engine == OdbcEngine::kSqlServer ? native == 1205 || native == 1222
                                                     : native == 5 || native == 6;
  return busy ? DbFault::kTransient : DbFault::kData;
}

void ThrowDiagnostics(SQLSMALLINT type, SQLHANDLE handle, const std::string& context,
                      OdbcEngine engine) {
  std::string message;
  DbFault fault = DbFault::kData;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {0};
    SQLCHAR text[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!Ok(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof(text), &length))) break;
    DbFault record = ClassifyDiagnostic(reinterpret_cast<char*>(state), native, engine);
    // The enumerators run from the mildest to the gravest.
    if (record > fault) fault = record;
    if (!message.empty()) message += "\n";
    message += reinterpret_cast<char*>(text);
  }
  // With no record at all, context is the whole message and the fault stays kData, so transient()
  // is false.
  throw DbError(message.empty() ? context : message, fault);
}

}  // namespace halhq::db::odbc
