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
//   db::ResultSet header = reads.Take(company, "SELECT * FROM DOCHeader ...");
//
// Reads of one shape for many keys go as one query (AddKeyed,
// core/keyed_reads.h), and their rows are held as each key's own answer.
//
// Answers stand for the database as it was when they were read: whoever
// writes rows they hold calls Clear. The answers are the ReadAhead's own;
// it hands them out by const reference, or moves one out (Take).
//
// The same holder keeps the reads taken as fixed for one claim set
// (ClaimSetReads below).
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
  // The answer held for `sql`, or null. It stays until Clear or Take of
  // that text (a later Run or Hold of the same text replaces it).
  const db::ResultSet* Find(const std::string& sql) const;
  // The answer held for `sql`, else the rows `connection` gives for it now,
  // put in *own (a database error is thrown as db::DbError).
  const db::ResultSet& Query(db::Connection& connection, const std::string& sql,
                             db::ResultSet* own) const;
  // The answer held for `sql`, moved out (no longer held), else the rows
  // `connection` gives for it now; for a text read once.
  db::ResultSet Take(db::Connection& connection, const std::string& sql);
  // Holds `rows` as the answer to `sql` and returns the held answer.
  const db::ResultSet& Hold(std::string sql, db::ResultSet rows);
  // Forgets every answer and every queued query.
  void Clear();

 private:
  // True when `sql` is held, queued or a queued keyed read's part.
  bool Known(const std::string& sql) const;
  // Holds results[i] as the answer to queries[i].
  void HoldAll(std::vector<std::string>& queries, std::vector<db::ResultSet>& results);

  std::vector<std::string> queued_;
  std::vector<KeyedReads> keyed_;
  std::unordered_map<std::string, db::ResultSet> answers_;
};

// Reads whose answer is taken as fixed for one claim set: a handler that
// reads, say, a transaction type's description for every document of a
// claim reads it once, at the first document, and the rest of the claim set
// gets the same rows. A new claim (another claim token) starts with nothing
// held, so a change made between two claim sets is seen by the second.
// Outside a claim (token 0) every call reads anew; its answer is kept only
// until the next call, which the returned reference needs. Every read of
// one ClaimSetReads goes to one database (the Common one); it lives in the
// Session.
//
//   const db::ResultSet& rs = session.claim_reads.Query(
//       session.trig.ClaimToken, CommonDb(session), "SELECT * FROM vcSysTxTp ...");
class ClaimSetReads {
 public:
  // The rows of `sql`: held ones of the claim `claim_token`, or read now and
  // held. They live until the next call with another token, or with token
  // 0. A database error is thrown (db::DbError) and nothing is held.
  const db::ResultSet& Query(long long claim_token, db::Connection& connection,
                             const std::string& sql);

 private:
  long long claim_token_ = 0;  // the claim whose reads are held
  ReadAhead held_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_READ_AHEAD_H_
