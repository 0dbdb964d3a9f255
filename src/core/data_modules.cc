#include "core/data_modules.h"

#include "core/db/odbc/tls_settings.h"
#include "core/db/open.h"
#include "core/db/reconnecting.h"

namespace halhq {
namespace {

// Every connection of the session waits QueryTimeout for a lock or the
// server, and comes back after a lost link.
std::unique_ptr<db::Connection> Reconnecting(Session& session, DbSettings settings) {
  settings.TimeoutSeconds = session.env.QueryTimeout;
  const Clock& clock = session.clock;
  return std::make_unique<db::ReconnectingConnection>(
      [settings, &clock] { return db::OpenConnection(settings, clock); },
      session.db.reconnect_delays, session.db.faults);
}

// The connection kept for `key` when it still answers; null when none is
// kept or the kept one has gone bad (it is closed, and a new one opened).
std::unique_ptr<db::Connection> TakeKept(Session& session, const std::string& key) {
  std::unique_ptr<db::Connection> kept = session.db.kept.Take(key);
  if (!kept) return nullptr;
  try {
    kept->Query("SELECT 1 AS N");
    return kept;
  } catch (const db::DbError&) {
    return nullptr;
  }
}

// A company connection: the kept one for `settings` when it answers, else a
// new one. `key` is set to the settings' key.
bool ConnectCompany(Session& session, const DbSettings& settings,
                    std::unique_ptr<db::Connection>& connection, std::string& key) {
  connection.reset();
  key = KeptConnections::KeyOf(settings);
  connection = TakeKept(session, key);
  if (connection) return true;
  try {
    connection = Reconnecting(session, settings);
    return true;
  } catch (const db::DbError& e) {
    session.ErrorText = "DataUHAL.HalcyonConnect - Failed to connect to database [" +
                        settings.DBName + "]. Reason: " + e.what();
    return false;
  }
}

// A database server's connection is worth keeping: connecting costs round
// trips and a log-in. An SQLite file opens in a moment, while an open one
// holds its schema and pages in memory (most of a megabyte per store), so it
// is closed.
void Keep(Session& session, const std::string& key, std::unique_ptr<db::Connection>& connection) {
  if (connection && connection->Backend() != "SQLite") {
    session.db.kept.Keep(key, std::move(connection));
  }
  connection.reset();
}


}  // namespace

bool ConnectDB_Common(Session& session) {
  session.db.common.reset();
  if (session.env.SqlServer.Configured) db::UseSqlServerTls(session.env.SqlServer);
  try {
    session.db.common = Reconnecting(session, session.env.Common);
    return true;
  } catch (const db::DbError& e) {
    session.ErrorText = "DataUCMN.CommonConnect - Failed to connect to database [" +
                        session.env.Common.DBName + "]. Reason: " + e.what();
    return false;
  }
}

void CloseDB_Common(Session& session) { session.db.common.reset(); }

bool ConnectDB_HAL(Session& session, const DbSettings& settings) {
  return ConnectCompany(session, settings, session.db.halcyon, session.db.halcyon_key);
}

void Disconnect_HAL(Session& session) { session.db.halcyon.reset(); }

void KeepDB_HAL(Session& session) { Keep(session, session.db.halcyon_key, session.db.halcyon); }

bool ConnectDB_Remote(Session& session, const DbSettings& settings) {
  return ConnectCompany(session, settings, session.db.remote, session.db.remote_key);
}

void CloseDB_Remote(Session& session) { session.db.remote.reset(); }

void KeepDB_Remote(Session& session) {
  Databases& db = session.db;
  if (!db.remote || db.remote->Backend() != "SQLite") {
    Keep(session, db.remote_key, db.remote);
    return;
  }
  if (!db.kept_sqlite_remote.empty() && db.kept_sqlite_remote != db.remote_key) {
    db.kept.Drop(db.kept_sqlite_remote);
  }
  db.kept_sqlite_remote = db.remote_key;
  db.kept.Keep(db.remote_key, std::move(db.remote));
}

bool ConnectDB_TIL(Session& session) {
  session.db.till.reset();
  try {
    session.db.till = Reconnecting(session, session.env.Local);
    return true;
  } catch (const db::DbError& e) {
    session.ErrorText = "DataUTIL.ConnectDB_TIL - Failed to connect to database [" +
                        session.env.Local.DBName + "].\r: " + e.what();
    return false;
  }
}

void CloseDB_TIL(Session& session) { session.db.till.reset(); }

}  // namespace halhq
