/*
 * Serves prepared statements from a list in order of use, with a map from key to list node. Lookup
 * moves a free node to the front and marks it in use; Release resets its statement and takes the
 * mark off. Trim passes over marked nodes, so nested runs can hold the list above its capacity
 * until a Release trims it.
 */
#include "core/db/sqlite/statement_cache.h"

#include <sqlite3.h>

#include "core/db/sql_lexer.h"

namespace halhq::db::sqlite {
namespace {

// Refused keys remembered at most; past it the list starts again.
constexpr size_t kMaxRefused = 256;

}  // namespace

StatementCache::Handle* StatementCache::Lookup(std::string_view key,
                                               const std::function<std::string()>& sqlite_text) {
  if (auto found = by_key_.find(key); found != by_key_.end()) {
    const auto node = found->second;
    if (!node->in_use) {
      recent_.splice(recent_.begin(), recent_, node);
      node->in_use = true;
      return &*node;
    }
    // In use by an outer run: this run prepares a statement of its own.
    sqlite3_stmt* stmt = Prepare(key, sqlite_text());
    return stmt ? new Handle{std::string(key), stmt, {}, true, false} : nullptr;
  }
  if (refused_.count(std::string(key))) return nullptr;
  sqlite3_stmt* stmt = Prepare(key, sqlite_text());
  if (!stmt) return nullptr;
  recent_.push_front({std::string(key), stmt, {}, true, true});
  // The map's key must view the node's own string, since the caller's `key` may not outlive this
  // call.
  by_key_.emplace(recent_.front().key, recent_.begin());
  // The new node is marked in use, so Trim cannot take it.
  Trim();
  return &recent_.front();
}

sqlite3_stmt* StatementCache::Prepare(std::string_view key, const std::string& text) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()) + 1,
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  // A text that is only a comment gives SQLITE_OK and a null statement, so it ends up among the
  // refused too.
  const bool one_statement = stmt && (!tail || FirstToken(tail).text.empty());
  if (rc == SQLITE_OK && one_statement) return stmt;
  sqlite3_finalize(stmt);
  // Only a plain refusal is remembered; a busy schema may prepare later.
  if ((rc & 0xff) == SQLITE_ERROR || rc == SQLITE_OK) {
    if (refused_.size() >= kMaxRefused) refused_.clear();
    refused_.emplace(key);
  }
  return nullptr;
}

void StatementCache::Release(Handle* handle) {
  sqlite3_reset(handle->stmt);
  sqlite3_clear_bindings(handle->stmt);
  if (!handle->kept) {
    sqlite3_finalize(handle->stmt);
    delete handle;
    return;
  }
  handle->in_use = false;
  Trim();
}

void StatementCache::Trim() {
  for (auto node = recent_.end(); recent_.size() > capacity_ && node != recent_.begin();) {
    --node;
    if (node->in_use) continue;
    sqlite3_finalize(node->stmt);
    // Goes before the node is erased, as the map's key views the node's string.
    by_key_.erase(node->key);
    node = recent_.erase(node);
  }
}

void StatementCache::Clear() {
  for (const Handle& h : recent_) sqlite3_finalize(h.stmt);
  recent_.clear();
  by_key_.clear();
}

}  // namespace halhq::db::sqlite
