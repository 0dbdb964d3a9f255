// Queries read ahead together: a routine that knows which reads the steps
// after it will make queues their texts, and one round trip
// (db::Connection::QueryEach) fetches every answer. Each step then asks for
// its own query text; an answer held for exactly that text is given, any
// other text goes to the database as before. So a step reads the same rows
// it would have read itself, and a read ahead that failed (nothing is held
// then) only means each step runs and reports its own query.
//
//   ReadAhead reads;
//   reads.Add("SELECT * FROM DOCHeader WITH (NOLOCK) WHERE ...");
//   reads.Add("SELECT * FROM DOCDetails WITH (NOLOCK) WHERE ...");
//   reads.Run(company);                        // one round trip
//   db::ResultSet header = reads.Query(company, "SELECT * FROM DOCHeader ...");
//
// Answers stand for the database as it was when they were read: whoever
// writes rows they hold calls Clear.
#ifndef HALHQ_CORE_READ_AHEAD_H_
#define HALHQ_CORE_READ_AHEAD_H_

#include <string>
#include <unordered_map>
#include <vector>

#include "core/db/connection.h"

namespace halhq {

class ReadAhead {
 public:
  // Queues a query for the next Run; a text queued twice is read once.
  void Add(const std::string& sql);
  // Reads the queued queries in one round trip and holds their answers. On a
  // database error nothing more is held and the error is not reported here:
  // each step meets it again with its own query and reports it.
  void Run(db::Connection& connection);
  // The answer held for `sql`, or null.
  const db::ResultSet* Find(const std::string& sql) const;
  // The answer held for `sql`, else the rows `connection` gives for it now
  // (a database error is thrown as db::DbError).
  db::ResultSet Query(db::Connection& connection, const std::string& sql) const;
  // Forgets every answer and every queued query.
  void Clear();

 private:
  std::vector<std::string> queued_;
  std::unordered_map<std::string, db::ResultSet> answers_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_READ_AHEAD_H_
