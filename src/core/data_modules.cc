#include "core/data_modules.h"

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

}  // namespace

bool ConnectDB_Common(Session& session) {
  session.db.common.reset();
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
  session.db.halcyon.reset();
  try {
    session.db.halcyon = Reconnecting(session, settings);
    return true;
  } catch (const db::DbError& e) {
    session.ErrorText = "DataUHAL.HalcyonConnect - Failed to connect to database [" +
                        settings.DBName + "]. Reason: " + e.what();
    return false;
  }
}

void Disconnect_HAL(Session& session) { session.db.halcyon.reset(); }

bool ConnectDB_Remote(Session& session, const DbSettings& settings) {
  session.db.remote.reset();
  try {
    session.db.remote = Reconnecting(session, settings);
    return true;
  } catch (const db::DbError& e) {
    session.ErrorText = "DataUHAL.HalcyonConnect - Failed to connect to database [" +
                        settings.DBName + "]. Reason: " + e.what();
    return false;
  }
}

void CloseDB_Remote(Session& session) { session.db.remote.reset(); }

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
