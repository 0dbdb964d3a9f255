// The one kind of error the database layer throws: the database's own
// message, and what the error says about the work that met it (DbFault).
// Both backends and the result reader throw it; it stays inside the layer
// and the routine that ran the statement.
#ifndef HALHQ_CORE_DB_DB_ERROR_H_
#define HALHQ_CORE_DB_DB_ERROR_H_

#include <stdexcept>
#include <string>

namespace halhq::db {

// What a database error says about the work that met it. A transient error
// comes from the link or from the server's load, not from the statement: the
// same work may well succeed when it is run again (a lost or refused
// connection, a time-out, a deadlock victim, a lock wait that ran out, SQLite
// busy or locked). Everything else is a data error: running it again gives
// the same answer.
enum class DbFault { kData, kTransient, kConnectionLost };

class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& message, DbFault fault = DbFault::kData)
      : std::runtime_error(message), fault_(fault) {}
  DbFault fault() const { return fault_; }
  // True when the link to the server broke (not an error of the statement);
  // the connection is of no further use.
  bool connection_lost() const { return fault_ == DbFault::kConnectionLost; }
  // True for a lost connection and for every other transient error.
  bool transient() const { return fault_ != DbFault::kData; }

 private:
  DbFault fault_;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_DB_ERROR_H_
