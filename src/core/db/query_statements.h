// A query text of several statements, run the way a T-SQL server runs a
// batch: every statement in order, and the answer is the first result that
// has columns. Used by the backends that take one statement per call.
//
//   QueryStatements("UPDATE T SET [A] = '1' ; SELECT [A] FROM T", run)
//   // runs the UPDATE, then the SELECT, and gives the SELECT's rows
#ifndef HALHQ_CORE_DB_QUERY_STATEMENTS_H_
#define HALHQ_CORE_DB_QUERY_STATEMENTS_H_

#include <functional>
#include <string>

#include "core/db/result_set.h"

namespace halhq::db {

// Calls `run` for each statement of `sql` (split by SplitStatements) and
// returns the first result with columns, an empty set when none has any. A
// DbError of any statement ends the run and goes to the caller: later
// statements do not run.
ResultSet QueryStatements(const std::string& sql,
                          const std::function<ResultSet(const std::string&)>& run);

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_QUERY_STATEMENTS_H_
