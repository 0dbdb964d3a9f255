/*
 * Puts a wrapping connection in the session on the first Join and restores the inner one in Close
 * or the destructor. The borrowed connection_ pointer doubles as the open flag, so it must be null
 * whenever the wrapper is gone.
 */
#include "server/commit_group.h"

#include <memory>

#include "core/log.h"
#include "core/sql_text.h"

namespace halhq {

CommitGroup::CommitGroup(Session& session, int size) : session_(session), size_(size) {}

CommitGroup::~CommitGroup() {
  if (!Open()) return;
  connection_->Abandon("The group was abandoned");
  session_.db.halcyon = connection_->Release();
}

void CommitGroup::Join(size_t row) {
  if (!Open()) {
    auto group = std::make_unique<GroupConnection>(std::move(session_.db.halcyon));
    // Taken before the move below, which empties the local owner.
    connection_ = group.get();
    session_.db.halcyon = std::move(group);
  }
  rows_.push_back(row);
}

void CommitGroup::Finished(const std::string& line, LogPriority priority) {
  lines_.push_back({line, priority, session_.log_scope});
}

// Call only while the group is open, as connection_ is used unchecked. With transient_before 3, a
// count of 4 abandons the group.
bool CommitGroup::Keeps(int transient_before) {
  if (connection_->Failed()) return false;
  if (session_.db.faults.transient == transient_before) return true;
  connection_->Abandon(session_.db.faults.last_transient);
  return false;
}

void CommitGroup::Abandon(const std::string& reason) {
  if (Open()) connection_->Abandon(reason);
}

CommitGroup::Closed CommitGroup::Close() {
  Closed closed;
  if (!Open()) return closed;
  closed.committed = connection_->CommitAll();
  // Read before the assignment below destroys the wrapper that holds the reason.
  closed.reason = connection_->Failure();
  closed.rows.swap(rows_);
  session_.db.halcyon = connection_->Release();
  connection_ = nullptr;
  if (closed.committed) {
    for (const Line& line : lines_) {
      TriggerLogScope scope(session_, line.scope.txtp, line.scope.recid);
      LogLine(session_, line.priority, line.text);
    }
  } else {
    LogLine(session_, session_.ctx.ServiceDBName + " - " + IntToStr(closed.rows.size()) +
                          " triggers rolled back together (" + OneLine(closed.reason) +
                          "); each is run again on its own");
  }
  // After a rollback the waiting lines are dropped unlogged.
  lines_.clear();
  return closed;
}

}  // namespace halhq
