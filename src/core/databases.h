// The Common and company connections of a session, for routines that read
// them. A connection that is not open fails like a database error, so the
// caller's database-error path reports it.
#ifndef HALHQ_CORE_DATABASES_H_
#define HALHQ_CORE_DATABASES_H_

#include "core/session.h"

namespace halhq {

// Throw db::DbError when the connection is not open.
db::Connection& CommonDb(Session& session);
db::Connection& CompanyDb(Session& session);

}  // namespace halhq

#endif  // HALHQ_CORE_DATABASES_H_
