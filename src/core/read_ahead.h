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
// Reads of one shape for many keys go as one query (AddKeyed,
// core/keyed_reads.h), and their rows are held as each key's own answer.
//
// Answers stand for the database as it was when they were read: whoever
// writes rows they hold calls Clear.
#ifndef HALHQ_CORE_READ_AHEAD_H_
#define HALHQ_CORE_READ_AHEAD_H_

#include <string>
#include <unordered_map>
#include <vector>

#include "core/db/connection.h"
#include "core/keyed_reads.h"

namespace halhq {

class ReadAhead {
 public:
  // Queues a query for the next Run; a text queued twice is read once.
  void Add(const std::string& sql);
  // Queues reads.sql for the next Run in place of its parts' own queries;
  // the parts are queued one by one instead when their keys are not safe to
  // deal out (KeysAreDealable) or fewer than two of them are left to read.
  void AddKeyed(KeyedReads reads);
  // Reads the queued queries in one round trip and holds their answers. When
  // a keyed query's rows cannot be dealt out, its parts' own queries follow
  // in one more round trip. On a database error nothing more is held and the
  // error is not reported here: each step meets it again with its own query
  // and reports it.
  void Run(db::Connection& connection);
  // The answer held for `sql`, or null.
  const db::ResultSet* Find(const std::string& sql) const;
  // The answer held for `sql`, else the rows `connection` gives for it now
  // (a database error is thrown as db::DbError).
  db::ResultSet Query(db::Connection& connection, const std::string& sql) const;
  // Forgets every answer and every queued query.
  void Clear();

 private:
  // True when `sql` is held, queued or a queued keyed read's part.
  bool Known(const std::string& sql) const;
  // Holds results[i] as the answer to queries[i].
  void Hold(std::vector<std::string>& queries, std::vector<db::ResultSet>& results);

  std::vector<std::string> queued_;
  std::vector<KeyedReads> keyed_;
  std::unordered_map<std::string, db::ResultSet> answers_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_READ_AHEAD_H_
