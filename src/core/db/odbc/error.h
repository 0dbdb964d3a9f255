// The diagnostics of a failed ODBC call, as a DbError carrying the driver's
// messages. A SQLSTATE of class 08 (connection exception) marks the error as a
// lost connection.
#ifndef HALHQ_CORE_DB_ODBC_ERROR_H_
#define HALHQ_CORE_DB_ODBC_ERROR_H_

#include <sql.h>

#include <string>

namespace halhq::db::odbc {

// Throws DbError with every diagnostic record of `handle` (of `type`);
// `context` stands in when the driver gives none.
[[noreturn]] void ThrowDiagnostics(SQLSMALLINT type, SQLHANDLE handle, const std::string& context);

// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace halhq::db::odbc

#endif  // HALHQ_CORE_DB_ODBC_ERROR_H_
