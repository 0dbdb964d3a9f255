// A store on a real file system that runs full: the server program, run
// with --once over a day of 180 sales (cash and account, sales and
// returns) and the day's other triggers (one claim holds them all), whose
// store database sits on a small tmpfs filled up but for a little room,
// meets "database or disk is full", says so in the store's summary, fails
// no document for it and exits 2; the rest of its claim, which a disk
// without a byte free will not let it release, it says it leaves for the
// next run. Once the filler is deleted, the next run releases them, posts
// the rest, and the books equal those of a run that never met a full disk.
// Needs root (a mount namespace of the test's own and a tmpfs mounted in
// it); skipped elsewhere.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "support/query_text.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/fault/ledger_fingerprint.h"

namespace halhq {
namespace {

namespace fs = std::filesystem;

// A tmpfs of `bytes` mounted on `folder` for the life of the object, in a
// mount namespace of this process's own: the mount is never seen outside
// it and goes with the process, whatever becomes of the test. Mounted() is
// false, and Reason() says why, when the machine refuses it.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, long long bytes) : folder_(folder) {
    fs::create_directories(folder);
    if (unshare(CLONE_NEWNS) != 0) {
      reason_ = std::string("no mount namespace of its own: ") + std::strerror(errno);
    } else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      reason_ = std::string("the mounts cannot be made private: ") + std::strerror(errno);
    } else if (mount("tmpfs", folder.c_str(), "tmpfs", 0,
                     ("size=" + std::to_string(bytes)).c_str()) != 0) {
      reason_ = std::string("no tmpfs can be mounted: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Reason() const { return reason_; }
  long long FreeBytes() const {
    struct statvfs s;
    if (statvfs(folder_.c_str(), &s) != 0) return 0;
    return static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string reason_;
};

// Writes `bytes` of zeros to `path`; false when the file system refuses.
bool WriteFiller(const std::string& path, long long bytes) {
  std::ofstream out(path, std::ios::binary);
  const std::vector<char> block(64 * 1024, '\0');
  for (long long left = bytes; left > 0; left -= static_cast<long long>(block.size())) {
    out.write(block.data(), static_cast<std::streamsize>(
                                std::min<long long>(left, static_cast<long long>(block.size()))));
  }
  out.flush();
  return static_cast<bool>(out);
}

class FullFileSystemTest : public ::testing::Test {
 protected:
  // A demo day of one store with 180 sales in `folder`, and the
  // configuration naming it; returns the configuration's path.
  std::string BuildDay(const std::string& folder) {
    demo::DemoOptions demo;
    demo.folder = folder;
    demo.stores = 1;
    demo.documents = 180;  // with the other triggers, fewer than a claim takes
    demo::BuildDemo(demo, SystemClock());
    const std::string config = folder + "/MSHelp16.cnf";
    std::ofstream(config) << "[Common]\nConnector=SQLite\nHost=" << folder
                          << "\nDBName=common.db\nServicePswd=" << demo.service_password << "\n";
    return config;
  }

  testing::ShellRun Once(const std::string& config, const std::string& home) {
    return testing::RunShell(std::string(HALHQ_SERVER_PROGRAM) + " --headless --once --config '" +
                             config + "' --home '" + home + "'");
  }

  static std::string Triggers(const std::string& store, const std::string& status) {
    return testing::RowsText(*db::sqlite::SqliteConnection::Open(store, SystemClock()),
                             "SELECT COUNT(*) FROM SvrHQTrig WHERE [Status] = " +
                                 QuotedStr(status));
  }

  testing::TempDir dir;
};

TEST_F(FullFileSystemTest, AFullFileSystemStopsThePassAndTheNextRunPostsTheRestOnce) {
  SKIP_ON_TEST_SERVER("the store is a SQLite file on a small file system");
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";

  // The reference: the same day, posted where the disk has room.
  const std::string reference_config = BuildDay(dir.File("reference"));
  ASSERT_EQ(Once(reference_config, dir.File("reference-home")).status, 0);
  const fault::LedgerFingerprint reference = fault::TakeFingerprint(
      *db::sqlite::SqliteConnection::Open(dir.File("reference/store01.db"), SystemClock()));
  const std::string reference_done = Triggers(dir.File("reference/store01.db"), "9");

  // The day again, its store moved onto a small file system.
  const std::string config = BuildDay(dir.File("data"));
  const std::string small = dir.File("small");
  const std::string store = small + "/store01.db";
  const auto store_bytes = static_cast<long long>(fs::file_size(dir.File("data/store01.db")));
  // Room for the store and its write-ahead log, which grows to some 4 MB
  // between checkpoints.
  SmallFileSystem disk(small, store_bytes + 16 * 1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.Reason();
  fs::copy_file(dir.File("data/store01.db"), store);
  fs::remove(dir.File("data/store01.db"));
  db::sqlite::SqliteConnection::Open(dir.File("data/common.db"), SystemClock())
      ->Execute("UPDATE vcServices SET [LocDBHost] = " + QuotedStr(small));
  // Filled but for room for a few documents in the log.
  ASSERT_TRUE(WriteFiller(small + "/filler", disk.FreeBytes() - 512 * 1024));

  const testing::ShellRun full = Once(config, dir.File("home"));
  EXPECT_EQ(full.status, 2) << full.out;  // the store's database refused the work
  EXPECT_NE(full.out.find("DATABASE ERROR: database or disk is full"), std::string::npos)
      << full.out;
  EXPECT_EQ(Triggers(store, "2"), "0");
  // A disk without a byte free refuses the release of the rest of the claim
  // as well (it needs room in the log, and so does a checkpoint that would
  // free the log's): the server says so, and its next run releases them.
  const std::string claimed = Triggers(store, "P");
  if (claimed != "0") {
    EXPECT_NE(full.out.find("its claimed triggers could not be sent back to waiting"),
              std::string::npos)
        << full.out;
  }
  const std::string done = Triggers(store, "9");
  EXPECT_LT(std::stoi(done), std::stoi(reference_done)) << "the disk did not run full";
  std::cout << "posted before the disk ran full: " << done << " of " << reference_done
            << " triggers; exit status " << full.status << std::endl;

  // Space is back.
  fs::remove(small + "/filler");
  const testing::ShellRun healed = Once(config, dir.File("home"));
  EXPECT_EQ(healed.status, 0) << healed.out;
  if (claimed != "0") {
    EXPECT_NE(healed.out.find("Released " + claimed +
                              " claimed triggers of this server's earlier runs"),
              std::string::npos)
        << healed.out;
  }
  auto healed_store = db::sqlite::SqliteConnection::Open(store, SystemClock());
  EXPECT_EQ(fault::FingerprintDifferences(reference, fault::TakeFingerprint(*healed_store)),
            std::vector<std::string>{});
  EXPECT_EQ(fault::LedgerProblems(*healed_store), std::vector<std::string>{});
}

}  // namespace
}  // namespace halhq
