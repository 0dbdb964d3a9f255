#include "core/read_ahead.h"

#include <algorithm>

namespace halhq {

void ReadAhead::Add(const std::string& sql) {
  if (answers_.contains(sql) || std::find(queued_.begin(), queued_.end(), sql) != queued_.end()) {
    return;
  }
  queued_.push_back(sql);
}

void ReadAhead::Run(db::Connection& connection) {
  std::vector<std::string> queries = std::move(queued_);
  queued_.clear();
  if (queries.empty()) return;
  try {
    std::vector<db::ResultSet> results = connection.QueryEach(queries);
    for (size_t i = 0; i < queries.size() && i < results.size(); ++i) {
      answers_.insert_or_assign(std::move(queries[i]), std::move(results[i]));
    }
  } catch (const db::DbError&) {
    // Each step runs its own query and reports the error with its message.
  }
}

const db::ResultSet* ReadAhead::Find(const std::string& sql) const {
  auto held = answers_.find(sql);
  return held == answers_.end() ? nullptr : &held->second;
}

db::ResultSet ReadAhead::Query(db::Connection& connection, const std::string& sql) const {
  if (const db::ResultSet* held = Find(sql)) return *held;
  return connection.Query(sql);
}

void ReadAhead::Clear() {
  queued_.clear();
  answers_.clear();
}

}  // namespace halhq
