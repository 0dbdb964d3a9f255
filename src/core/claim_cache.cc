/*
 * Answers a repeated query from rows held under the current claim token, and otherwise runs it and
 * holds the result.
 */
#include "core/claim_cache.h"

#include "core/session.h"

namespace halhq {

db::ResultSet ClaimSetQuery(Session& session, db::Connection& connection, const std::string& sql) {
  const long long token = session.trig.ClaimToken;
  ClaimCache& cache = session.claim_cache;
  if (token == 0) return connection.Query(sql);
  // Must come before the lookup, or a new claim could get the previous claim's rows.
  if (cache.claim_token != token) {
    cache.reads.clear();
    cache.claim_token = token;
  }
  auto key = std::make_pair(&connection, sql);
  if (auto held = cache.reads.find(key); held != cache.reads.end()) return held->second;
  db::ResultSet rows = connection.Query(sql);
  cache.reads.emplace(std::move(key), rows);
  return rows;
}

}  // namespace halhq
