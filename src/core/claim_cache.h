// Reads whose answer is taken as fixed for one claim set: a handler that
// reads, say, a transaction type's description for every document of a
// claim reads it once, at the first document, and the rest of the claim set
// gets the same rows. A new claim (another ClaimToken in session.trig) starts
// with nothing held, so a change made between two claim sets is seen by the
// second. Outside a claim (ClaimToken 0) nothing is held and every read goes
// to the database.
//
//   db::ResultSet rs = ClaimSetQuery(session, CommonDb(session),
//                                    "SELECT * FROM vcSysTxTp WITH (NOLOCK) WHERE ...");
#ifndef HALHQ_CORE_CLAIM_CACHE_H_
#define HALHQ_CORE_CLAIM_CACHE_H_

#include <map>
#include <string>
#include <utility>

#include "core/db/connection.h"

namespace halhq {

struct Session;

// What one session holds for the claim set it works; lives in the Session.
struct ClaimCache {
  long long claim_token = 0;  // the claim whose reads are held
  // Rows by connection and query text.
  std::map<std::pair<const db::Connection*, std::string>, db::ResultSet> reads;
};

// The rows of `sql` on `connection`: held ones of the current claim set, or
// read now (and held when a claim is under way). A database error is thrown
// (db::DbError) and nothing is held.
db::ResultSet ClaimSetQuery(Session& session, db::Connection& connection, const std::string& sql);

}  // namespace halhq

#endif  // HALHQ_CORE_CLAIM_CACHE_H_
