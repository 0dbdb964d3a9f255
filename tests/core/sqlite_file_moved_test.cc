// An SQLite file deleted or replaced under an open connection (a store
// restored from a backup): the connection's next unit of work fails as a lost
// link instead of going on with the old file that no one reads any more.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/db/sqlite/session.h"
#include "support/temp_dir.h"

namespace halhq {
namespace {

TEST(SqliteFileMovedTest, ReplacedFileCountsAsALostLink) {
  testing::TempDir dir;
  FixedClock clock{LocalTime{2026, 12, 16, 8, 0, 0}};
  const std::string path = dir.File("store.db");
  auto old_link = db::sqlite::SqliteConnection::Open(path, clock, /*create=*/true);
  old_link->Execute("CREATE TABLE T (N INTEGER)");
  EXPECT_EQ(old_link->Query("SELECT COUNT(*) AS N FROM T").AsInt(0, "N"), 0);

  std::filesystem::rename(path, dir.File("store-old.db"));
  db::sqlite::SqliteConnection::Open(path, clock, /*create=*/true)
      ->Execute("CREATE TABLE T (N INTEGER)");

  for (const auto& unit_of_work : {std::function<void()>([&] { old_link->Query("SELECT 1 AS N"); }),
                                   std::function<void()>([&] { old_link->Begin(); }),
                                   std::function<void()>([&] { old_link->Execute("DELETE FROM T"); })}) {
    try {
      unit_of_work();
      ADD_FAILURE() << "the old file's connection went on";
    } catch (const db::DbError& e) {
      EXPECT_EQ(e.fault(), db::DbFault::kConnectionLost) << e.what();
    }
  }
}

}  // namespace
}  // namespace halhq
