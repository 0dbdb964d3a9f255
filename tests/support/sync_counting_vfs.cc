/*
 * Tallies syncs per file name in a ShimVfs hook, under a mutex that Of and Total take as well.
 */
#include "support/sync_counting_vfs.h"

#include <sqlite3.h>

namespace halhq::testing {

SyncCountingVfs::SyncCountingVfs()
    : shim_("halhq-sync-counting", [this](ShimVfs::Op op, const std::string& path) {
        if (op == ShimVfs::Op::kSync && !path.empty()) {
          std::lock_guard<std::mutex> lock(mutex_);
          // Counted before the real sync runs, so one that then fails counts too.
          ++counts_[path];
        }
        return SQLITE_OK;
      }) {}

SyncCountingVfs::~SyncCountingVfs() = default;

int SyncCountingVfs::Of(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Looks up without inserting; a path never synced gives 0.
  auto found = counts_.find(path);
  return found == counts_.end() ? 0 : found->second;
}

int SyncCountingVfs::Total() const {
  std::lock_guard<std::mutex> lock(mutex_);
  int total = 0;
  for (const auto& [path, n] : counts_) total += n;
  return total;
}

}  // namespace halhq::testing
