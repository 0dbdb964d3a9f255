/*
 * Lends out connections that session.db still owns, so a reference is dead once its connection is
 * closed or replaced.
 */
#include "core/databases.h"

namespace halhq {

db::Connection& CommonDb(Session& session) {
  if (!session.db.common) throw db::DbError("Not connected to the Common database");
  return *session.db.common;
}

db::Connection& CompanyDb(Session& session) {
  if (!session.db.halcyon) throw db::DbError("Not connected to the company database");
  return *session.db.halcyon;
}

}  // namespace halhq
