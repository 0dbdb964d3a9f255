/*
 * Buffers one store's undecided lines at a time; store_ counts only while held_ has entries, so
 * neither Flush nor an idle line needs to reset it.
 */
#include "app/idle_store_lines.h"

namespace halhq::app {

void IdleStoreLines::Pass(const LogEntry& entry, const Writer& write) {
  if (!held_.empty() && entry.scope.store != store_) Flush(write);
  if (entry.scope.idle) {
    held_.clear();
    return;
  }
  if (entry.scope.hold && !entry.scope.store.empty()) {
    store_ = entry.scope.store;
    held_.push_back(entry);
    return;
  }
  Flush(write);
  write(entry);
}

void IdleStoreLines::Flush(const Writer& write) {
  for (const LogEntry& held : held_) write(held);
  held_.clear();
}

}  // namespace halhq::app
