// Opens a connection for a database of the configuration or the service list.
// Connector "SQLite" (any case) is the embedded backend: Host is the folder
// and DBName the file (DBName alone when Host is blank). Any other connector
// (SQLOLEDB.1, MSOLEDBSQL, ODBC) is SQL Server through ODBC, secured by the
// process's rule (odbc/tls_settings.h): this is where every SQL Server
// connection of the program is made.
#ifndef HALHQ_CORE_DB_OPEN_H_
#define HALHQ_CORE_DB_OPEN_H_

#include <memory>

#include "core/clock.h"
#include "core/db/connection.h"
#include "core/environment.h"

namespace halhq::db {

bool IsSqliteConnector(const std::string& connector);

// Throws DbError with the database's message when the connect fails.
// `clock` must outlive the connection.
std::unique_ptr<Connection> OpenConnection(const DbSettings& settings, const Clock& clock);

// The SQL Server database of `settings` under `tls` instead of the process's
// rule. Throws DbError with tls.Error when it holds one, and with the
// driver's message, RefusalNote added when encryption was required and the
// driver gave no reason, when the connect fails.
std::unique_ptr<Connection> OpenSqlServer(const DbSettings& settings, const SqlServerSettings& tls);

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_OPEN_H_
