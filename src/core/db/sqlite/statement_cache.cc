#include "core/db/sqlite/statement_cache.h"

#include <sqlite3.h>

#include "core/db/sql_lexer.h"

namespace halhq::db::sqlite {
namespace {

// Refused keys remembered at most; past it the list starts again.
constexpr size_t kMaxRefused = 256;

}  // namespace

StatementCache::Lease::~Lease() {
  if (stmt_) cache_->Return(key_, stmt_, std::move(columns_));
}

StatementCache::Lease StatementCache::Take(const std::string& key,
                                           const std::function<std::string()>& sqlite_text) {
  if (auto found = by_key_.find(key); found != by_key_.end()) {
    const auto node = found->second;
    sqlite3_stmt* stmt = node->stmt;
    KeptColumns columns = std::move(node->columns);
    by_key_.erase(found);  // first: its key is a view of the node's text
    recent_.erase(node);
    return Lease(this, key, stmt, std::move(columns));
  }
  if (refused_.count(key)) return Lease(this, key, nullptr);
  const std::string text = sqlite_text();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()) + 1,
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  const bool one_statement = stmt && (!tail || FirstToken(tail).text.empty());
  if (rc != SQLITE_OK || !one_statement) {
    sqlite3_finalize(stmt);
    // Only a plain refusal is remembered; a busy schema may prepare later.
    if ((rc & 0xff) == SQLITE_ERROR || rc == SQLITE_OK) {
      if (refused_.size() >= kMaxRefused) refused_.clear();
      refused_.insert(key);
    }
    return Lease(this, key, nullptr);
  }
  return Lease(this, key, stmt);
}

void StatementCache::Return(const std::string& key, sqlite3_stmt* stmt,
                            KeptColumns columns) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (by_key_.count(key)) {  // a nested run's statement, kept already
    sqlite3_finalize(stmt);
    return;
  }
  recent_.push_front({key, stmt, std::move(columns)});
  by_key_.emplace(recent_.front().key, recent_.begin());
  if (recent_.size() > capacity_) {
    sqlite3_finalize(recent_.back().stmt);
    by_key_.erase(recent_.back().key);
    recent_.pop_back();
  }
}

void StatementCache::Clear() {
  for (const Entry& e : recent_) sqlite3_finalize(e.stmt);
  recent_.clear();
  by_key_.clear();
}

}  // namespace halhq::db::sqlite
