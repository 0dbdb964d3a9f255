/*
 * Picks the backend from the connector name and, for SQL Server, chains the steps that turn
 * settings into an ODBC connection: parse the host, write the driver section, build the connect
 * string around that section, then connect.
 */
#include "core/db/open.h"

#include "core/db/connect_string.h"
#include "core/db/odbc/freetds_conf.h"
#include "core/db/odbc/session.h"
#include "core/db/odbc/tls_settings.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"

namespace halhq::db {

bool IsSqliteConnector(const std::string& connector) {
  return SameText(Trim(connector), "SQLite");
}

std::unique_ptr<Connection> OpenConnection(const DbSettings& s, const Clock& clock) {
  if (IsSqliteConnector(s.Connector)) {
    std::string path = IsBlank(s.Host) ? s.DBName : Trim(s.Host) + "/" + s.DBName;
    return sqlite::SqliteConnection::Open(path, clock, false, s.TimeoutSeconds * 1000);
  }
  return OpenSqlServer(s, SqlServerTlsInUse());
}

std::unique_ptr<Connection> OpenSqlServer(const DbSettings& s, const SqlServerSettings& tls) {
  // A rule holding an error stops the connect before the host is parsed or a driver section is
  // made.
  if (!tls.Error.empty()) throw DbError(tls.Error);
  const SqlServerAddress address = ParseSqlServerHost(Trim(s.Host));
  const std::string section = odbc::DriverSection(DriverSectionLines(address, tls));
  // The note stays empty without encryption, since it blames a refused encrypted connection.
  return odbc::OdbcConnection::Open(BuildConnectString(section, s.DBName, s.User, s.Pswd),
                                    s.TimeoutSeconds,
                                    tls.Encrypt ? RefusalNote(address, tls) : "");
}

}  // namespace halhq::db
