/*
 * Picks the backend from the connector's text: the embedded one gets a file path and its timeout
 * in milliseconds, ODBC a connection string and seconds.
 */
#include "core/db/open.h"

#include "core/db/connect_string.h"
#include "core/db/odbc/session.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"

namespace halhq::db {

bool IsSqliteConnector(const std::string& connector) {
  return SameText(Trim(connector), "SQLite");
}

std::unique_ptr<Connection> OpenConnection(const DbSettings& s, const Clock& clock) {
  if (IsSqliteConnector(s.Connector)) {
    // Host " data " with DBName "a.db" gives "data/a.db"; DBName is not trimmed.
    std::string path = IsBlank(s.Host) ? s.DBName : Trim(s.Host) + "/" + s.DBName;
    return sqlite::SqliteConnection::Open(path, clock, false, s.TimeoutSeconds * 1000);
  }
  return odbc::OdbcConnection::Open(BuildConnectString(s.Host, s.DBName, s.User, s.Pswd),
                                    s.TimeoutSeconds);
}

}  // namespace halhq::db
