// Opens a connection for a database of the configuration or the service list.
// Connector "SQLite" (any case) is the embedded backend: Host is the folder
// and DBName the file (DBName alone when Host is blank). Any other connector
// (SQLOLEDB.1, MSOLEDBSQL, ODBC) is SQL Server through ODBC.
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

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_OPEN_H_
