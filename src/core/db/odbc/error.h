// The diagnostics of a failed ODBC call, as a DbError carrying the driver's
// messages and what kind of fault they report (DbFault, core/db/connection.h).
#ifndef HALHQ_CORE_DB_ODBC_ERROR_H_
#define HALHQ_CORE_DB_ODBC_ERROR_H_

#include <sql.h>

#include <string>

#include "core/db/connection.h"

namespace halhq::db::odbc {

// The engine behind the driver, which gives the native error numbers their
// meaning.
enum class OdbcEngine { kSqlServer, kSqlite };

// The fault one diagnostic record reports, by its SQLSTATE and the engine's
// native error number:
//   class 08 (connection exception, "Communication link failure")  lost link
//   HYT00, HYT01 (time-out expired)                                 transient
//   40001 (serialization failure, a deadlock victim)               transient
//   SQL Server 1205 (deadlock victim), 1222 (lock request time-out) transient
//   SQLite 5 (busy), 6 (locked), after the driver's wait           transient
//   SQL Server 9002 (log full), 1105 (filegroup full),
//     1101 (no page for want of disk space)                        store
//   SQLite 13 (full), 10 (I/O error), 8 (read-only), 14 (cannot
//     open), 3 (permission), 11 (damaged file)                      store
//   anything else                                                   data error
DbFault ClassifyDiagnostic(const std::string& sqlstate, long native,
                           OdbcEngine engine = OdbcEngine::kSqlServer);

// Throws DbError with every diagnostic record of `handle` (of `type`);
// `context` stands in when the driver gives none. The error's fault is the
// gravest of its records' (a lost link before a store error before a
// transient error before a data error).
[[noreturn]] void ThrowDiagnostics(SQLSMALLINT type, SQLHANDLE handle, const std::string& context,
                                   OdbcEngine engine = OdbcEngine::kSqlServer);

// ThrowDiagnostics for a failed connect on `dbc`. When every record is the
// driver's bare "Unable to connect to data source" (SQLSTATE 08001) or
// "Adaptive Server connection failed" (01000), with no reason such as a
// refused log-in (42000) or an unreachable server (08S01), a line with
// `note` is added, when not blank: the driver words a refused TLS handshake
// so.
[[noreturn]] void ThrowConnectDiagnostics(SQLHDBC dbc, const std::string& note);

// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace halhq::db::odbc

#endif  // HALHQ_CORE_DB_ODBC_ERROR_H_
