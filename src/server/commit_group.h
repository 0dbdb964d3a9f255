// Group commit of a claim's triggers ([System] GroupCommit = N > 1): up to N
// triggers, in claim order, share one transaction on the company connection,
// each with its final status inside it. While a group is open
// session.db.halcyon is the group's connection (server/group_connection.h),
// so every batch and read of its handlers and every status the dispatcher
// writes for them runs inside the group. The lines the dispatcher logs for a
// finished trigger wait for the group's commit: the log never says "DONE"
// of work that may still roll back.
//
// A group that meets a database error (on its connection, or a transient
// one anywhere) or whose commit fails is rolled back whole; Close hands its
// triggers' grid rows back and the dispatcher runs them again one at a time,
// unless the store's database itself refused the work (a full disk or log):
// then they go back to waiting with the rest of the claim.
// A crash loses the open group and nothing else: its triggers are still
// claimed under this run's token and are freed and posted again.
//
//   CommitGroup group(session, session.env.GroupCommit);
//   group.Join(row);  ... the trigger's handler and status ...
//   if (!group.Keeps(transient_before)) -> close it and run its rows alone
//   CommitGroup::Closed closed = group.Close();
//
// `session` is not owned and must outlive the group.
#ifndef HALHQ_SERVER_COMMIT_GROUP_H_
#define HALHQ_SERVER_COMMIT_GROUP_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/session.h"
#include "server/group_connection.h"

namespace halhq {

class CommitGroup {
 public:
  // `size`: the most triggers one group holds; 1 or less never opens one.
  CommitGroup(Session& session, int size);
  // An open group is rolled back and the connection handed back.
  ~CommitGroup();
  CommitGroup(const CommitGroup&) = delete;
  CommitGroup& operator=(const CommitGroup&) = delete;

  bool Enabled() const { return size_ > 1; }
  bool Open() const { return connection_ != nullptr; }
  bool Full() const { return rows_.size() >= static_cast<size_t>(size_); }

  // The trigger of grid row `row` joins the group, which opens when it is
  // not: session.db.halcyon becomes the group's connection.
  void Join(size_t row);
  // `line` is logged for the trigger that joined last once the group commits,
  // at `priority` and with that trigger's log scope.
  void Finished(const std::string& line, LogPriority priority);
  // False when the group can no longer commit: a database error on its
  // connection, or a transient error anywhere since the session's transient
  // count was `transient_before` (the group is then rolled back).
  bool Keeps(int transient_before);
  // Rolls an open group back because of `reason` (the store's database
  // refused the work); Close then hands its rows back uncommitted.
  void Abandon(const std::string& reason);

  struct Closed {
    bool committed = true;
    std::vector<size_t> rows;  // the group's triggers, in the order they joined
    std::string reason;        // why it was rolled back
  };
  // Ends the group: commits it unless it failed, gives the connection back
  // to the session and logs its triggers' lines when it committed. A group
  // that is not open closes committed with no rows.
  Closed Close();

 private:
  Session& session_;
  int size_;
  GroupConnection* connection_ = nullptr;  // owned by session.db.halcyon while open
  std::vector<size_t> rows_;
  struct Line {
    std::string text;
    LogPriority priority;
    LogScope scope;
  };
  std::vector<Line> lines_;
};

}  // namespace halhq

#endif  // HALHQ_SERVER_COMMIT_GROUP_H_
