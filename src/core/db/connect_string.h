// The ODBC connection string of a SQL Server database. Every value is quoted
// the ODBC way ({...}), so a password holding ";" or "=" neither breaks the
// string nor adds attributes:
//   Driver={FreeTDS};Server={sql01};Port={1433};Database={Store01};UID={hq};PWD={a;b=c};ClientCharset={UTF-8};
#ifndef HALHQ_CORE_DB_CONNECT_STRING_H_
#define HALHQ_CORE_DB_CONNECT_STRING_H_

#include <string>

namespace halhq::db {

inline constexpr const char* kSqlServerDriver = "FreeTDS";

// Throws DbError when a value holds "}" (the driver would receive it mangled).
// A host of the form "server,port" carries its own port; otherwise 1433.
std::string BuildConnectString(const std::string& host, const std::string& database,
                               const std::string& user, const std::string& password);

// "{value}"; throws DbError naming `what` when the value holds "}".
std::string BraceValue(const std::string& what, const std::string& value);

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_CONNECT_STRING_H_
