// A company connection kept from one cycle to the next is used again while
// it answers, and replaced by a new one when it does not.
#include "core/kept_connections.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data_modules.h"
#include "core/db/sqlite/session.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"

namespace halhq {
namespace {

class KeptConnectionsTest : public ::testing::Test {
 protected:
  KeptConnectionsTest() {
    settings = {"SQLite", dir.path().string(), "", "", "store.db"};
    MakeStore(1);
  }

  // The store file made anew, its table T holding `rows` rows.
  void MakeStore(int rows) {
    auto store = db::sqlite::SqliteConnection::Open(dir.File("store.db"), clock, /*create=*/true);
    store->Execute("CREATE TABLE T (N INTEGER)");
    for (int n = 0; n < rows; ++n) store->Execute("INSERT INTO T (N) VALUES (1)");
  }

  long long Rows() {
    return session.db.halcyon->Query("SELECT COUNT(*) AS N FROM T").AsInt(0, "N");
  }

  testing::TempDir dir;
  FixedClock clock{LocalTime{2026, 12, 16, 8, 0, 0}};
  testing::RecordingOperator ui;
  Session session{ui, clock};
  DbSettings settings;
};

TEST_F(KeptConnectionsTest, AnsweringConnectionIsUsedAgain) {
  auto kept = db::sqlite::SqliteConnection::Open(dir.File("store.db"), clock);
  db::Connection* same = kept.get();
  session.db.kept.Keep(KeptConnections::KeyOf(settings), std::move(kept));
  ASSERT_TRUE(ConnectDB_HAL(session, settings));
  EXPECT_EQ(session.db.halcyon.get(), same);
  EXPECT_EQ(Rows(), 1);
}

TEST_F(KeptConnectionsTest, ConnectionThatNoLongerAnswersIsReplaced) {
  // Kept over a file that was then replaced: the old connection fails as a
  // lost link, and the store is worked on a new one, on the new file.
  session.db.kept.Keep(KeptConnections::KeyOf(settings),
                       db::sqlite::SqliteConnection::Open(dir.File("store.db"), clock));
  std::filesystem::rename(dir.File("store.db"), dir.File("store-old.db"));
  MakeStore(3);
  ASSERT_TRUE(ConnectDB_HAL(session, settings)) << session.ErrorText;
  EXPECT_EQ(Rows(), 3);
}

TEST_F(KeptConnectionsTest, StoresNoLongerWorkedAreClosedAtTheEndOfACycle) {
  KeptConnections kept;
  DbSettings other = settings;
  other.DBName = "other.db";
  kept.Keep(KeptConnections::KeyOf(settings),
            db::sqlite::SqliteConnection::Open(dir.File("store.db"), clock));
  kept.Keep(KeptConnections::KeyOf(other),
            db::sqlite::SqliteConnection::Open(dir.File("store.db"), clock));
  kept.DropUnused();  // both were kept in this cycle
  EXPECT_EQ(kept.size(), 2u);
  kept.Keep(KeptConnections::KeyOf(settings), kept.Take(KeptConnections::KeyOf(settings)));
  kept.DropUnused();  // only the first was worked again
  EXPECT_EQ(kept.size(), 1u);
  EXPECT_NE(kept.Take(KeptConnections::KeyOf(settings)), nullptr);
}

// A store's company file is closed after its work; its source file, as a
// rule the same for every store, is kept for the next store, the last one
// only.
TEST_F(KeptConnectionsTest, OnlyTheLastSourceFileIsKept) {
  DbSettings source = settings;
  source.DBName = "source.db";
  DbSettings other_source = settings;
  other_source.DBName = "other-source.db";
  for (const char* file : {"source.db", "other-source.db"}) {
    db::sqlite::SqliteConnection::Open(dir.File(file), clock, /*create=*/true);
  }
  ASSERT_TRUE(ConnectDB_HAL(session, settings)) << session.ErrorText;
  KeepDB_HAL(session);
  EXPECT_EQ(session.db.kept.size(), 0u);

  ASSERT_TRUE(ConnectDB_Remote(session, source)) << session.ErrorText;
  db::Connection* first = session.db.remote.get();
  KeepDB_Remote(session);
  ASSERT_TRUE(ConnectDB_Remote(session, source)) << session.ErrorText;
  EXPECT_EQ(session.db.remote.get(), first) << "the next store reads on the same connection";
  KeepDB_Remote(session);

  ASSERT_TRUE(ConnectDB_Remote(session, other_source)) << session.ErrorText;
  KeepDB_Remote(session);
  EXPECT_EQ(session.db.kept.size(), 1u);
  EXPECT_EQ(session.db.kept.Take(KeptConnections::KeyOf(source)), nullptr);
  EXPECT_NE(session.db.kept.Take(KeptConnections::KeyOf(other_source)), nullptr);
}

}  // namespace
}  // namespace halhq
