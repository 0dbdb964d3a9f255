/*
 * Decides, for each file operation the shim reports, whether it goes through or fails with an
 * SQLite code. The shim calls Decide, which counts the writes and syncs of the watched files and
 * holds the count against the threshold Arm has set. Counters and fault state share one mutex.
 */
#include "support/fault_vfs.h"

#include <sqlite3.h>

#include <filesystem>

namespace halhq::testing {

int FaultCode(DiskFault fault) {
  switch (fault) {
    case DiskFault::kFull:
      return SQLITE_FULL;
    case DiskFault::kWriteError:
      return SQLITE_IOERR_WRITE;
    case DiskFault::kSyncError:
      return SQLITE_IOERR_FSYNC;
  }
  return SQLITE_IOERR;
}

const char* FaultName(DiskFault fault) {
  switch (fault) {
    case DiskFault::kFull:
      return "Full";
    case DiskFault::kWriteError:
      return "WriteError";
    case DiskFault::kSyncError:
      return "SyncError";
  }
  return "Unknown";
}

// SQLite names a file by its absolute path with symbolic links resolved.
FaultVfs::FaultVfs(const std::string& database_path)
    : database_(std::filesystem::weakly_canonical(std::filesystem::absolute(database_path))
                    .string()),
      shim_("halhq-fault", [this](ShimVfs::Op op, const std::string& path) {
        return Decide(op, path);
      }) {}

void FaultVfs::Arm(DiskFault fault, int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  armed_ = true;
  fault_ = fault;
  // The threshold is an absolute count: after 7 writes, n = 3 gives 10, so writes 8 and 9 pass and
  // the 10th fails.
  fail_from_ = (fault == DiskFault::kSyncError ? syncs_ : writes_) + n;
  failed_ = 0;
}

void FaultVfs::Disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  armed_ = false;
}

int FaultVfs::Writes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return writes_;
}

int FaultVfs::Syncs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return syncs_;
}

int FaultVfs::Failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

bool FaultVfs::Watched(const std::string& path) const {
  return path == database_ || path == database_ + "-journal" || path == database_ + "-wal";
}

int FaultVfs::Decide(ShimVfs::Op op, const std::string& path) {
  if (op == ShimVfs::Op::kTruncate || !Watched(path)) return SQLITE_OK;
  std::lock_guard<std::mutex> lock(mutex_);
  const bool sync = op == ShimVfs::Op::kSync;
  const int count = sync ? ++syncs_ : ++writes_;
  // Counting comes first, so calls are counted while disarmed too. A sync fault lets writes
  // through, and a write fault lets syncs through.
  if (!armed_ || sync != (fault_ == DiskFault::kSyncError) || count < fail_from_) {
    return SQLITE_OK;
  }
  ++failed_;
  return FaultCode(fault_);
}

}  // namespace halhq::testing
