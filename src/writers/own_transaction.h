// Ending a short transaction that a writer opened itself after one of its
// statements failed.
#ifndef HALHQ_WRITERS_OWN_TRANSACTION_H_
#define HALHQ_WRITERS_OWN_TRANSACTION_H_

#include <string>

#include "core/db/connection.h"

namespace halhq {

// Rolls back the open transaction of `conn` (if one is open) after a failure
// described by `message`, and returns `message`. When the rollback fails as
// well, its error follows as "\rRollback failed: <database message>", so the
// caller reports both.
std::string RollbackAfter(db::Connection& conn, std::string message);

}  // namespace halhq

#endif  // HALHQ_WRITERS_OWN_TRANSACTION_H_
