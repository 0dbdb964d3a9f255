// The ODBC connection string of a SQL Server database. The server, its port
// and the encryption come from the driver's settings section `section`
// (odbc/freetds_conf.h); every value is quoted the ODBC way ({...}), so a
// password holding ";" or "=" neither breaks the string nor adds attributes:
//   Driver={FreeTDS};Servername={halhq1};Database={Store01};UID={hq};PWD={a;b=c};ClientCharset={UTF-8};
#ifndef HALHQ_CORE_DB_CONNECT_STRING_H_
#define HALHQ_CORE_DB_CONNECT_STRING_H_

#include <string>

namespace halhq::db {

inline constexpr const char* kSqlServerDriver = "FreeTDS";

// Throws DbError when a value holds "}" (the driver would receive it mangled).
std::string BuildConnectString(const std::string& section, const std::string& database,
                               const std::string& user, const std::string& password);

// "{value}"; throws DbError naming `what` when the value holds "}".
std::string BraceValue(const std::string& what, const std::string& value);

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_CONNECT_STRING_H_
