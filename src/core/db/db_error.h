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
// busy or locked). A store error is one of the database itself, not of the
// work: its disk or log is full, its file cannot be read or written (an I/O
// error, a read-only or locked-out file), so no document can be posted to it
// until someone makes room or mends it; it is neither the document's fault
// nor one that passes by running the work again at once. Everything else is
// a data error: running it again gives the same answer. The enumerators run
// from the mildest to the gravest.
enum class DbFault { kData, kTransient, kStore, kConnectionLost };

class DbError : public std::runtime_error {
 public:
  explicit DbError(const std::string& message, DbFault fault = DbFault::kData)
      : std::runtime_error(message), fault_(fault) {}
  DbFault fault() const { return fault_; }
  // True when the link to the server broke (not an error of the statement);
  // the connection is of no further use.
  bool connection_lost() const { return fault_ == DbFault::kConnectionLost; }
  // True for a lost connection and for every other transient error.
  bool transient() const {
    return fault_ == DbFault::kTransient || fault_ == DbFault::kConnectionLost;
  }
  // True when the store's database cannot take any work (disk or log full,
  // I/O error, read-only or locked-out file).
  bool store_fault() const { return fault_ == DbFault::kStore; }

 private:
  DbFault fault_;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_DB_ERROR_H_
