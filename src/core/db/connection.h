// The database connection contract shared by the SQLite and the SQL Server
// (ODBC) backends. Errors are DbError exceptions carrying the database's own
// message; they stay inside the database layer and the routine that ran the
// statement, which turns them into its message.
//
// A statement runs in one of three ways, which every backend implements:
// Execute (a batch, its results not read), Query (a query, or a text of
// several statements whose first result with columns is the answer) and
// QueryEach (several queries in one round trip, one answer each).
//
//   auto conn = OpenConnection(settings, clock);   // throws DbError
//   conn->Begin();
//   conn->Execute("UPDATE SvrHQTrig SET [Status] = '9' WHERE [RecID] = '7' ;");
//   conn->Commit();
//   ResultSet rs = conn->Query("SELECT * FROM SysAP WITH (NOLOCK) WHERE [CO] = :CO",
//                              {{"CO", "01"}});
//   std::vector<ResultSet> sets = conn->QueryEach({"SELECT * FROM DOCHeader ...",
//                                                  "SELECT * FROM DOCDetails ..."});
#ifndef HALHQ_CORE_DB_CONNECTION_H_
#define HALHQ_CORE_DB_CONNECTION_H_

#include <string>
#include <utility>
#include <vector>

#include "core/db/db_error.h"
#include "core/db/result_set.h"

namespace halhq::db {

// Named text parameters, bound to ":Name" placeholders of the statement text.
using Params = std::vector<std::pair<std::string, std::string>>;

class Connection {
 public:
  virtual ~Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  virtual void Begin() = 0;
  // Begins a transaction whose commit may leave reaching the disk to this
  // connection's next commit, when the engine keeps commits in order on the
  // disk (SQLite with its write-ahead log: a power cut then loses it only
  // together with everything committed after it). For a small transaction
  // whose later work commits on the same connection and makes it last. This
  // default begins an ordinary transaction.
  virtual void BeginUnsynced() { Begin(); }
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Runs a batch of statements (T-SQL text, statements separated by ";").
  // The first failing statement ends the batch with a DbError.
  virtual void Execute(const std::string& batch) = 0;

  // Runs a statement and reads its whole result. `params` bind ":Name"
  // placeholders as text. A statement without a result gives an empty set.
  // A text of several statements runs them all, as a T-SQL server runs a
  // batch: the result is the first one with columns, and an error of any
  // statement, the last included, is a DbError.
  virtual ResultSet Query(const std::string& sql, const Params& params = {}) = 0;

  // Runs several queries, each one statement without parameters, and gives
  // one result per query in their order. A server backend sends them as one
  // batch, a single round trip however many there are. An error of any of
  // them is a DbError and no result is given. This default runs them one by
  // one through Query (the embedded backend, which has no round trips).
  virtual std::vector<ResultSet> QueryEach(const std::vector<std::string>& queries) {
    std::vector<ResultSet> results;
    results.reserve(queries.size());
    for (const std::string& query : queries) results.push_back(Query(query));
    return results;
  }

  // "SQLite" or "ODBC": which backend this is.
  virtual std::string Backend() const = 0;

 protected:
  Connection() = default;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_CONNECTION_H_
