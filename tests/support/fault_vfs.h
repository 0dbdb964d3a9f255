// Fails the disk under one SQLite database as a full or failing disk does,
// for tests of what the program does then. While a FaultVfs lives it is
// SQLite's file layer (a shim, support/shim_vfs.h): it counts the writes
// (xWrite) and the syncs (xSync) of the database's files (the file itself,
// its "-journal" and its "-wal"), and once armed fails, from the Nth write
// or sync counted after Arm on, every such call with the fault's code, until
// it is disarmed ("space is back"). Other files (the Common database) and
// other calls (reads, locks, truncations) always go through.
//
//   FaultVfs disk(store_path);
//   disk.Arm(DiskFault::kFull, 3);   // the 3rd write from now on fails, and every one after
//   ... a cycle meets "database or disk is full" ...
//   disk.Disarm();                   // the same connections write again
//
// A fault lasts until Disarm, as a full disk stays full: whatever SQLite
// writes meanwhile fails too (a checkpoint, a rollback journal played back),
// unlike a one-off error.
// Thread-safe. One shim at a time; connections opened through it must be
// closed before it is destroyed.
#ifndef HALHQ_TESTS_SUPPORT_FAULT_VFS_H_
#define HALHQ_TESTS_SUPPORT_FAULT_VFS_H_

#include <mutex>
#include <ostream>
#include <string>

#include "support/shim_vfs.h"

namespace halhq::testing {

enum class DiskFault {
  kFull,        // writes fail with SQLITE_FULL ("database or disk is full")
  kWriteError,  // writes fail with SQLITE_IOERR_WRITE ("disk I/O error")
  kSyncError,   // syncs fail with SQLITE_IOERR_FSYNC ("disk I/O error")
};

// The SQLite code a fault fails its calls with.
int FaultCode(DiskFault fault);
// "Full", "WriteError", "SyncError": for test names and traces.
const char* FaultName(DiskFault fault);
// How a test's parameter prints.
inline void PrintTo(DiskFault fault, std::ostream* out) { *out << FaultName(fault); }

class FaultVfs {
 public:
  // Watches the files of the database `database_path`. Throws
  // std::runtime_error when SQLite has no default VFS.
  explicit FaultVfs(const std::string& database_path);
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // Fails the `n`th (n >= 1) write (kFull, kWriteError) or sync (kSyncError)
  // counted from now on, and every later one, until Disarm. Replaces an
  // earlier fault.
  void Arm(DiskFault fault, int n);
  void Disarm();

  // Writes and syncs of the watched files since this object was made, the
  // failed ones included.
  int Writes() const;
  int Syncs() const;
  // Calls failed since the last Arm.
  int Failed() const;

 private:
  int Decide(ShimVfs::Op op, const std::string& path);
  bool Watched(const std::string& path) const;

  const std::string database_;  // its full path, as SQLite names it
  mutable std::mutex mutex_;
  // guarded by mutex_:
  int writes_ = 0, syncs_ = 0, failed_ = 0;
  bool armed_ = false;
  DiskFault fault_ = DiskFault::kFull;
  int fail_from_ = 0;  // the count (writes_ or syncs_) from which calls fail
  ShimVfs shim_;       // last: made after and gone before the state it reads
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_FAULT_VFS_H_
