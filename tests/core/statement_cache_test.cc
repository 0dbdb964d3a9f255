// The prepared statements of a connection: kept by a key the cache owns,
// handed out once at a time, the least recently used finalized past the
// capacity, a refused text remembered.
#include "core/db/sqlite/statement_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace halhq::db::sqlite {
namespace {

class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK); }
  void TearDown() override { sqlite3_close(db_); }

  // The text of a key, counting how often the cache asks for it.
  std::string TextOf(const std::string& key) {
    ++prepared_;
    return key;
  }

  sqlite3* db_ = nullptr;
  int prepared_ = 0;
};

// A key made for the call and gone before the release: the handle holds
// the cache's own copy, and the next look-up finds the kept statement.
TEST_F(StatementCacheTest, KeepsItsOwnKeyAndReusesTheStatement) {
  StatementCache cache(db_, 4);
  StatementCache::Handle* first = nullptr;
  {
    std::string key = "SELECT 1 + ?";
    first = cache.Lookup(key, [&] { return TextOf(key); });
    key.assign("changed by the caller");
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->key, "SELECT 1 + ?");
  sqlite3_stmt* stmt = first->stmt;
  sqlite3_bind_int(stmt, 1, 41);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 42);
  cache.Release(first);
  StatementCache::Handle* again = cache.Lookup(std::string("SELECT 1 + ?"), [&] {
    return TextOf("SELECT 1 + ?");
  });
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->stmt, stmt);
  EXPECT_EQ(prepared_, 1);
  // Released reset, its value cleared.
  ASSERT_EQ(sqlite3_step(again->stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_type(again->stmt, 0), SQLITE_NULL);
  cache.Release(again);
}

// A key in use looked up again (a nested run) gets a statement of its own;
// the kept one stays the one kept.
TEST_F(StatementCacheTest, NestedRunGetsAStatementOfItsOwn) {
  StatementCache cache(db_, 4);
  const std::string key = "SELECT 7";
  StatementCache::Handle* outer = cache.Lookup(key, [&] { return TextOf(key); });
  StatementCache::Handle* inner = cache.Lookup(key, [&] { return TextOf(key); });
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(outer->stmt, inner->stmt);
  sqlite3_stmt* kept = outer->stmt;
  cache.Release(inner);
  cache.Release(outer);
  StatementCache::Handle* later = cache.Lookup(key, [&] { return TextOf(key); });
  EXPECT_EQ(later->stmt, kept);
  EXPECT_EQ(prepared_, 2);
  cache.Release(later);
}

// Past the capacity the least recently used statement not in use goes; a
// statement in use stays however old it is.
TEST_F(StatementCacheTest, FinalizesTheLeastRecentlyUsedNotInUse) {
  StatementCache cache(db_, 2);
  auto lookup = [&](const std::string& key) {
    return cache.Lookup(key, [&] { return TextOf(key); });
  };
  StatementCache::Handle* held = lookup("SELECT 1");
  cache.Release(lookup("SELECT 2"));
  cache.Release(lookup("SELECT 3"));  // "SELECT 2" goes, "SELECT 1" is in use
  cache.Release(held);
  EXPECT_EQ(prepared_, 3);
  cache.Release(lookup("SELECT 1"));
  cache.Release(lookup("SELECT 3"));
  EXPECT_EQ(prepared_, 3);
  cache.Release(lookup("SELECT 2"));
  EXPECT_EQ(prepared_, 4);
}

// A text SQLite refuses, or one of two statements, gives no handle and is
// not prepared again.
TEST_F(StatementCacheTest, RefusedTextIsRemembered) {
  StatementCache cache(db_, 4);
  for (const std::string key : {"SELECT FROM WHERE", "SELECT 1; SELECT 2"}) {
    SCOPED_TRACE(key);
    prepared_ = 0;
    EXPECT_EQ(cache.Lookup(key, [&] { return TextOf(key); }), nullptr);
    EXPECT_EQ(cache.Lookup(key, [&] { return TextOf(key); }), nullptr);
    EXPECT_EQ(prepared_, 1);
  }
}

}  // namespace
}  // namespace halhq::db::sqlite
