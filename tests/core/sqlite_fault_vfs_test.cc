// The test file layer that fails a database's disk: the Nth write or sync
// of the watched database fails with the fault's code and SQLite's words for
// it, the one before it goes through, other databases are untouched, and a
// disarmed layer lets the same connection write again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "support/fault_vfs.h"
#include "support/temp_dir.h"

namespace halhq {
namespace {

using testing::DiskFault;
using testing::FaultVfs;

// A plain SQLite connection whose statements report their code instead of
// failing the test, so a test can see what the disk did to them.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr),
              SQLITE_OK);
    sqlite3_extended_result_codes(db_, 1);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // SQLite's extended result code of `sql`.
  int Exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  std::string Message() const { return sqlite3_errmsg(db_); }
  bool InTransaction() { return sqlite3_get_autocommit(db_) == 0; }
  std::string Scalar(const std::string& sql) {
    std::string value;
    sqlite3_exec(
        db_, sql.c_str(),
        [](void* out, int, char** fields, char**) {
          *static_cast<std::string*>(out) = fields[0] ? fields[0] : "NULL";
          return 0;
        },
        &value, nullptr);
    return value;
  }

 private:
  sqlite3* db_ = nullptr;
};

constexpr const char* kInsert =
    "BEGIN; INSERT INTO Sales ([Amount]) VALUES (12.5), (7.25); COMMIT";

class FaultVfsTest : public ::testing::TestWithParam<DiskFault> {
 protected:
  void SetUp() override {
    db_ = std::make_unique<RawDb>(path_);
    ASSERT_EQ(db_->Exec("CREATE TABLE Sales ([RecID] INTEGER PRIMARY KEY, [Amount] REAL)"),
              SQLITE_OK);
  }

  // Writes (or syncs, for a sync fault) one insert transaction makes.
  int CallsOfOneInsert() {
    const int before = Calls();
    EXPECT_EQ(db_->Exec(kInsert), SQLITE_OK) << db_->Message();
    return Calls() - before;
  }
  int Calls() const {
    return GetParam() == DiskFault::kSyncError ? disk_.Syncs() : disk_.Writes();
  }

  testing::TempDir dir_;
  const std::string path_ = dir_.File("store.db");
  FaultVfs disk_{path_};
  std::unique_ptr<RawDb> db_;
};

TEST_P(FaultVfsTest, FailsFromTheNthCallOnUntilDisarmed) {
  const int calls = CallsOfOneInsert();
  ASSERT_GT(calls, 1);

  // One call more than the transaction needs: nothing fails.
  disk_.Arm(GetParam(), calls + 1);
  EXPECT_EQ(db_->Exec(kInsert), SQLITE_OK) << db_->Message();
  EXPECT_EQ(disk_.Failed(), 0);
  EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM Sales"), "4");

  // Its last call fails with the fault's code; the rows stay as they were.
  disk_.Arm(GetParam(), calls);
  const int rc = db_->Exec(kInsert);
  EXPECT_EQ(rc, testing::FaultCode(GetParam())) << db_->Message();
  EXPECT_EQ(db_->Message(), GetParam() == DiskFault::kFull ? "database or disk is full"
                                                           : "disk I/O error");
  EXPECT_GE(disk_.Failed(), 1);
  // The fault lasts: a second try fails as well.
  db_->Exec("ROLLBACK");
  disk_.Arm(GetParam(), 1);
  EXPECT_EQ(db_->Exec(kInsert), testing::FaultCode(GetParam())) << db_->Message();
  const int failed = disk_.Failed();
  EXPECT_GE(failed, 1);

  // Space is back: the same connection writes, and the file is whole.
  disk_.Disarm();
  db_->Exec("ROLLBACK");
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(db_->Exec(kInsert), SQLITE_OK) << db_->Message();
  EXPECT_EQ(disk_.Failed(), failed);
  db_.reset();
  RawDb reopened(path_);
  EXPECT_EQ(reopened.Scalar("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(reopened.Scalar("SELECT COUNT(*) || ' ' || SUM([Amount]) FROM Sales"), "6 59.25");
}

TEST_P(FaultVfsTest, LeavesOtherDatabasesAlone) {
  RawDb common(dir_.File("common.db"));
  disk_.Arm(GetParam(), 1);
  const int writes = disk_.Writes(), syncs = disk_.Syncs();
  EXPECT_EQ(common.Exec("CREATE TABLE Sales ([Amount] REAL)"), SQLITE_OK) << common.Message();
  EXPECT_EQ(common.Exec(kInsert), SQLITE_OK) << common.Message();
  EXPECT_EQ(disk_.Writes(), writes);
  EXPECT_EQ(disk_.Syncs(), syncs);
  EXPECT_EQ(db_->Exec(kInsert), testing::FaultCode(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultVfsTest,
                         ::testing::Values(DiskFault::kFull, DiskFault::kWriteError,
                                           DiskFault::kSyncError),
                         [](const ::testing::TestParamInfo<DiskFault>& fault) {
                           return testing::FaultName(fault.param);
                         });

// The journal and the write-ahead log are the database's files too.
TEST(FaultVfsFilesTest, CountsTheJournalAndTheWriteAheadLog) {
  testing::TempDir dir;
  const std::string path = dir.File("store.db");
  FaultVfs disk(path);
  RawDb db(path);
  ASSERT_EQ(db.Exec("CREATE TABLE Sales ([Amount] REAL)"), SQLITE_OK);
  ASSERT_EQ(db.Scalar("PRAGMA journal_mode = wal"), "wal");
  const int writes = disk.Writes();
  ASSERT_EQ(db.Exec(kInsert), SQLITE_OK);
  // Only the log is written by a commit in write-ahead-log mode.
  EXPECT_GT(disk.Writes(), writes);
  disk.Arm(DiskFault::kFull, 1);
  EXPECT_EQ(db.Exec(kInsert), SQLITE_FULL);
}

}  // namespace
}  // namespace halhq
