/*
 * Collects query texts, fetches their answers together and keeps them in a map under the exact
 * text. Add and AddKeyed fill two queues, Run empties both and files the answers, and Find, Query
 * and Take look a text up there, the last two going to the database when it is absent.
 * ClaimSetReads uses the same map without the queues and empties it whenever the claim token
 * changes or is 0.
 */
#include "core/read_ahead.h"

#include <algorithm>

namespace halhq {

bool ReadAhead::Known(const std::string& sql) const {
  if (answers_.contains(sql) || std::find(queued_.begin(), queued_.end(), sql) != queued_.end()) {
    return true;
  }
  return std::any_of(keyed_.begin(), keyed_.end(), [&](const KeyedReads& reads) {
    return std::any_of(reads.parts.begin(), reads.parts.end(),
                       [&](const KeyedReads::Part& part) { return part.sql == sql; });
  });
}

void ReadAhead::Add(const std::string& sql) {
  if (!Known(sql)) queued_.push_back(sql);
}

void ReadAhead::AddKeyed(KeyedReads reads) {
  // A part held or queued already, or asked for twice, is read once.
  std::vector<KeyedReads::Part> left;
  for (KeyedReads::Part& part : reads.parts) {
    // Known sees the queues and the held answers but not left, so a repeat inside this call needs
    // its own check.
    const bool twice = std::any_of(left.begin(), left.end(),
                                   [&](const KeyedReads::Part& p) { return p.sql == part.sql; });
    if (!twice && !Known(part.sql)) left.push_back(std::move(part));
  }
  reads.parts = std::move(left);
  // Of three parts, one held and one a repeat, a single part is left and goes out as a plain
  // query; with none left nothing is queued.
  if (reads.parts.size() < 2 || !KeysAreDealable(reads)) {
    for (KeyedReads::Part& part : reads.parts) queued_.push_back(std::move(part.sql));
    return;
  }
  keyed_.push_back(std::move(reads));
}

void ReadAhead::HoldAll(std::vector<std::string>& queries, std::vector<db::ResultSet>& results) {
  for (size_t i = 0; i < queries.size() && i < results.size(); ++i) {
    answers_.insert_or_assign(std::move(queries[i]), std::move(results[i]));
  }
}

void ReadAhead::Run(db::Connection& connection) {
  std::vector<std::string> queries = std::move(queued_);
  std::vector<KeyedReads> keyed = std::move(keyed_);
  queued_.clear();
  keyed_.clear();
  const size_t own_count = queries.size();
  // Keyed queries follow the plain ones, so keyed[k] is answered by results[own_count + k]: with 3
  // plain and 2 keyed, at 3 and 4.
  for (const KeyedReads& reads : keyed) queries.push_back(reads.sql);
  if (queries.empty()) return;
  try {
    std::vector<db::ResultSet> results = connection.QueryEach(queries);
    // Answers are matched to queries by position, so a differing count leaves nothing held from
    // this run.
    if (results.size() != queries.size()) return;
    // Parts whose rows cannot be dealt out are read with their own queries.
    std::vector<std::string> parts_own;
    for (size_t k = 0; k < keyed.size(); ++k) {
      std::optional<std::vector<db::ResultSet>> dealt =
          DealByKey(keyed[k], results[own_count + k]);
      for (size_t p = 0; p < keyed[k].parts.size(); ++p) {
        std::string& sql = keyed[k].parts[p].sql;
        if (dealt) {
          answers_.insert_or_assign(std::move(sql), std::move((*dealt)[p]));
        } else {
          parts_own.push_back(std::move(sql));
        }
      }
    }
    queries.resize(own_count);
    results.resize(own_count);
    HoldAll(queries, results);
    if (parts_own.empty()) return;
    // If this second trip throws, the answers already held from the first one stay.
    std::vector<db::ResultSet> own_results = connection.QueryEach(parts_own);
    HoldAll(parts_own, own_results);
  } catch (const db::DbError&) {
    // Each step runs its own query and reports the error with its message.
  }
}

const db::ResultSet* ReadAhead::Find(const std::string& sql) const {
  auto held = answers_.find(sql);
  return held == answers_.end() ? nullptr : &held->second;
}

const db::ResultSet& ReadAhead::Query(db::Connection& connection, const std::string& sql,
                                      db::ResultSet* own) const {
  // *own is not touched when an answer is held, so callers must read the returned reference.
  if (const db::ResultSet* held = Find(sql)) return *held;
  *own = connection.Query(sql);
  return *own;
}

db::ResultSet ReadAhead::Take(db::Connection& connection, const std::string& sql) {
  auto held = answers_.find(sql);
  if (held == answers_.end()) return connection.Query(sql);
  db::ResultSet rows = std::move(held->second);
  answers_.erase(held);
  return rows;
}

const db::ResultSet& ReadAhead::Hold(std::string sql, db::ResultSet rows) {
  return answers_.insert_or_assign(std::move(sql), std::move(rows)).first->second;
}

void ReadAhead::Clear() {
  queued_.clear();
  keyed_.clear();
  answers_.clear();
}

const db::ResultSet& ClaimSetReads::Query(long long claim_token, db::Connection& connection,
                                          const std::string& sql) {
  // Calls with tokens 0, 7, 7, 8 clear at the first, second and fourth. Clearing ends the
  // references handed out before.
  if (claim_token == 0 || claim_token != claim_token_) {
    held_.Clear();
    claim_token_ = claim_token;
  }
  if (const db::ResultSet* held = held_.Find(sql)) return *held;
  return held_.Hold(sql, connection.Query(sql));
}

}  // namespace halhq
