// Counts the syncs SQLite asks of the files it opens, so a test can see
// which commits reach the disk of their own. While a SyncCountingVfs lives
// it is SQLite's default way to files: every connection opened meanwhile
// (by the backend or by the test) goes through it to the real files, and
// each xSync call adds one to the count of the file's name.
//
//   SyncCountingVfs syncs;
//   auto conn = SqliteConnection::Open(path, clock);
//   conn->Begin(); ... conn->Commit();
//   EXPECT_EQ(1, syncs.Of(path + "-wal"));
//   EXPECT_EQ(1, syncs.Total());
//
// A shim (support/shim_vfs.h): one at a time, and only in tests; the
// earlier default comes back when the object is destroyed. Connections
// opened through it must be closed first.
#ifndef HALHQ_TESTS_SUPPORT_SYNC_COUNTING_VFS_H_
#define HALHQ_TESTS_SUPPORT_SYNC_COUNTING_VFS_H_

#include <map>
#include <mutex>
#include <string>

#include "support/shim_vfs.h"

namespace halhq::testing {

class SyncCountingVfs {
 public:
  SyncCountingVfs();
  ~SyncCountingVfs();
  SyncCountingVfs(const SyncCountingVfs&) = delete;
  SyncCountingVfs& operator=(const SyncCountingVfs&) = delete;

  // Syncs of the file `path` (as SQLite named it) since this object was made.
  int Of(const std::string& path) const;
  // Syncs of every file since this object was made.
  int Total() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> counts_;  // guarded by mutex_
  ShimVfs shim_;                       // last: made after and gone before the counts
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_SYNC_COUNTING_VFS_H_
