#include "core/db/odbc/error.h"

#include <sqlext.h>

#include "core/db/sqlite/error.h"

namespace halhq::db::odbc {
namespace {

// SQL Server's native errors of a database that cannot take work: its log
// is full (9002), a filegroup is full (1105), no page could be allocated for
// want of disk space (1101).
bool SqlServerStoreFault(long native) {
  return native == 9002 || native == 1105 || native == 1101;
}

}  // namespace

DbFault ClassifyDiagnostic(const std::string& sqlstate, long native, OdbcEngine engine) {
  if (sqlstate.rfind("08", 0) == 0) return DbFault::kConnectionLost;
  if (sqlstate == "HYT00" || sqlstate == "HYT01" || sqlstate == "40001") {
    return DbFault::kTransient;
  }
  // The SQLite driver gives SQLite's own result code as the native error.
  if (engine == OdbcEngine::kSqlite) return sqlite::SqliteFault(static_cast<int>(native));
  if (native == 1205 || native == 1222) return DbFault::kTransient;
  return SqlServerStoreFault(native) ? DbFault::kStore : DbFault::kData;
}

namespace {

// The diagnostic records of `handle`: their messages one per line, the
// gravest fault, and whether any record gives a reason beyond the driver's
// bare "could not connect".
struct Diagnostics {
  std::string message;
  DbFault fault = DbFault::kData;
  bool reason_given = false;
};

Diagnostics Collect(SQLSMALLINT type, SQLHANDLE handle, OdbcEngine engine) {
  Diagnostics d;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {0};
    SQLCHAR text[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!Ok(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof(text), &length))) break;
    const std::string sqlstate = reinterpret_cast<char*>(state);
    DbFault record = ClassifyDiagnostic(sqlstate, native, engine);
    // The enumerators run from the mildest to the gravest.
    if (record > d.fault) d.fault = record;
    if (sqlstate != "08001" && sqlstate != "01000") d.reason_given = true;
    if (!d.message.empty()) d.message += "\n";
    d.message += reinterpret_cast<char*>(text);
  }
  return d;
}

}  // namespace

void ThrowDiagnostics(SQLSMALLINT type, SQLHANDLE handle, const std::string& context,
                      OdbcEngine engine) {
  Diagnostics d = Collect(type, handle, engine);
  throw DbError(d.message.empty() ? context : d.message, d.fault);
}

void ThrowConnectDiagnostics(SQLHDBC dbc, const std::string& note) {
  Diagnostics d = Collect(SQL_HANDLE_DBC, dbc, OdbcEngine::kSqlServer);
  std::string message = d.message.empty() ? "Cannot connect" : d.message;
  if (!d.reason_given && !note.empty()) message += "\n" + note;
  throw DbError(message, d.fault);
}

}  // namespace halhq::db::odbc
