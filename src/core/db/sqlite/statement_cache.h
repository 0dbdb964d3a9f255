// The prepared statements of one SQLite connection, kept by a key (the text
// they were made from) so that running that text again skips SQLite's parse
// and code generation. The
// most recently used ones are kept, up to a capacity; older ones are
// finalized. A key whose text SQLite refuses to prepare (or that holds more
// than one statement) is remembered as refused and not tried again.
//
// A statement is leased while it runs: taken out of the cache, so the same
// key run again meanwhile (a nested run) gets a statement of its own, and
// put back reset, with its values cleared, when the lease ends. With the
// statement the cache keeps the column names of its last result, so that
// the results of a kept query share them instead of each making its own.
//
// The cache belongs to its connection and must be cleared before the
// connection's handle is closed. Not thread-safe, as the connection is not.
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
#include <utility>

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
  class Lease {
   public:
    // `key` is the one given to Take and must outlive the lease.
    Lease(StatementCache* cache, const std::string& key, sqlite3_stmt* stmt,
          KeptColumns columns = {})
        : cache_(cache), key_(key), stmt_(stmt), columns_(std::move(columns)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();
    // Null when the key was refused.
    sqlite3_stmt* get() const { return stmt_; }
    // The column names of the statement's last result, null before its
    // first; the caller sets them after a run, and they stay with the
    // statement in the cache.
    KeptColumns& columns() { return columns_; }

   private:
    StatementCache* cache_;
    const std::string& key_;
    sqlite3_stmt* stmt_;
    KeptColumns columns_;
  };

  StatementCache(sqlite3* db, size_t capacity) : db_(db), capacity_(capacity) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache() { Clear(); }

  // The statement kept for `key`, or one prepared now from the text
  // `sqlite_text()` gives (asked only then). `key` must outlive the lease.
  Lease Take(const std::string& key, const std::function<std::string()>& sqlite_text);
  // A temporary key would be gone before the lease ends.
  Lease Take(std::string&& key, const std::function<std::string()>& sqlite_text) = delete;
  // Finalizes every kept statement.
  void Clear();

 private:
  struct Entry {
    std::string key;
    sqlite3_stmt* stmt;
    KeptColumns columns;
  };

  void Return(const std::string& key, sqlite3_stmt* stmt,
              KeptColumns columns);

  sqlite3* db_;
  size_t capacity_;
  std::list<Entry> recent_;  // most recently used first
  // Views of the keys held by recent_, whose nodes never move.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> by_key_;
  std::unordered_set<std::string> refused_;
};

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_STATEMENT_CACHE_H_
