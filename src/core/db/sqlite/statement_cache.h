// The prepared statements of one SQLite connection, kept by a key (the text
// they were made from) so that running that text again skips SQLite's parse
// and code generation. The most recently used ones are kept, up to a
// capacity; older ones are finalized. A key whose text SQLite refuses to
// prepare (or that holds more than one statement) is remembered as refused
// and not tried again.
//
// Lookup hands out a handle that the caller Releases when the statement has
// run; the cache owns the handle, its key and its statement, and keeps
// nothing of the caller's. A handle in use is not handed out again: the
// same key looked up meanwhile (a nested run) gets a statement of its own,
// finalized when it is released. Release resets the statement and clears
// its values. With the statement the cache keeps the column names of its
// last result, so that the results of a kept query share them.
//
//   StatementCache::Handle* h = cache.Lookup(key, [&] { return SqliteText(key); });
//   if (h) { ... sqlite3_step(h->stmt) ...; cache.Release(h); }
//
// The cache belongs to its connection and is cleared (every handle
// released first) before the connection's handle is closed. Not
// thread-safe, as the connection is not.
#ifndef HALHQ_CORE_DB_SQLITE_STATEMENT_CACHE_H_
#define HALHQ_CORE_DB_SQLITE_STATEMENT_CACHE_H_

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/db/result_set.h"

struct sqlite3;
struct sqlite3_stmt;

namespace halhq::db::sqlite {

// The column names of a kept statement's last result, and how many times
// SQLite had prepared the statement again by then: only a new preparation
// (the schema changed) can change a statement's columns.
struct KeptColumns {
  std::shared_ptr<const ResultSet::ColumnNames> names;
  int reprepared = 0;
};

class StatementCache {
 public:
  // A statement handed out by Lookup, valid until Release.
  struct Handle {
    std::string key;
    sqlite3_stmt* stmt = nullptr;
    // Set by the caller after a run; kept with the statement.
    KeptColumns columns;
    bool in_use = false;
    bool kept = true;  // false: a nested run's own, finalized on release
  };

  StatementCache(sqlite3* db, size_t capacity) : db_(db), capacity_(capacity) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache() { Clear(); }

  // The statement kept for `key`, or one prepared now from the text
  // `sqlite_text()` gives (asked only then); null when SQLite refuses it.
  Handle* Lookup(std::string_view key, const std::function<std::string()>& sqlite_text);
  // Gives back a handle of Lookup; `handle` is not to be used after.
  void Release(Handle* handle);
  // Finalizes every kept statement.
  void Clear();

 private:
  sqlite3_stmt* Prepare(std::string_view key, const std::string& text);
  // Finalizes the least recently used statements not in use beyond the
  // capacity.
  void Trim();

  sqlite3* db_;
  size_t capacity_;
  std::list<Handle> recent_;  // most recently used first
  // Views of the keys held by recent_, whose nodes never move.
  std::unordered_map<std::string_view, std::list<Handle>::iterator> by_key_;
  std::unordered_set<std::string> refused_;
};

// Releases a handle of `cache` at the end of a scope.
class ReleaseOnExit {
 public:
  ReleaseOnExit(StatementCache& cache, StatementCache::Handle* handle)
      : cache_(cache), handle_(handle) {}
  ReleaseOnExit(const ReleaseOnExit&) = delete;
  ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
  ~ReleaseOnExit() {
    if (handle_) cache_.Release(handle_);
  }

 private:
  StatementCache& cache_;
  StatementCache::Handle* handle_;
};

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_STATEMENT_CACHE_H_
