// Log lines: a level mark, a direction mark, the stamp [MM/DD-hh:nn:ss], two
// blanks and the text. A plain line (level 0, direction 0) reads
//   "  [02/03-09:05:07]  Connecting to Halcyon Common"
// Levels: 0 " ", 1 "? ", 2 "! ". Directions: 0 " ", 1 "<- ", 2 "-> ".
//
// The text is written escaped (core/escaped_text.h): a line break, another
// control character or a byte that is not UTF-8, whether from a till's data
// or a database's message, shows as \n, \r, \x1B, \xFF, ... So one line
// logged is one line in the window, the log file, standard output and the
// journal, and no text can forge a line of its own:
//   "SQL Error reading HQSvrTrig on [hq1] store1\rno such table: SvrHQTrig"
// is logged as
//   "  [02/03-09:05:07]  SQL Error reading HQSvrTrig on [hq1] store1\\rno such table: SvrHQTrig"
//
// Each line goes to the operator with its priority (info unless the caller
// says otherwise) and the store and trigger of session.log_scope, which the
// cycle and the dispatcher set through the scopes below (their store and
// transaction type escaped as the text is).
#ifndef HALHQ_CORE_LOG_H_
#define HALHQ_CORE_LOG_H_

#include <string>

#include "core/clock.h"
#include "core/log_entry.h"
#include "core/session.h"

namespace halhq {

std::string FormatLogLine(const LocalTime& now, const std::string& text, int level = 0,
                          int direction = 0);

// Appends the line to the operator's log and lets pending events run.
void LogLine(Session& session, const std::string& text, int level = 0, int direction = 0);
// The same at `priority`: a failure (kErr) or a failed trigger or alert
// (kWarning). Either ends the hold of the store's lines: a store that
// reports a failure is never quiet.
void LogLine(Session& session, LogPriority priority, const std::string& text);
// The same routine under the name the Infinity step uses.
void LogLineMain(Session& session, const std::string& text, int level = 0, int direction = 0);

// The store found work (triggers claimed or released): its lines held so
// far, and those that follow, are kept.
void MarkStoreBusy(Session& session);

// While it lives, the lines of `session` concern the store `store`. With
// `hold` they wait for the store's outcome until MarkStoreBusy, a warning or
// an error, or MarkIdle (the store had nothing to claim: they are left out
// of the log file and the journal). The earlier scope comes back at the end.
// `session` must outlive the scope.
class StoreLogScope {
 public:
  StoreLogScope(Session& session, const std::string& store, bool hold);
  ~StoreLogScope() { session_.log_scope = earlier_; }
  StoreLogScope(const StoreLogScope&) = delete;
  StoreLogScope& operator=(const StoreLogScope&) = delete;

  // True while the store's lines are still held: nothing has shown work.
  bool Holding() const { return session_.log_scope.hold; }
  // When still held: this and the following lines of the store are idle.
  void MarkIdle();

 private:
  Session& session_;
  LogScope earlier_;
};

// While it lives, the lines of `session` concern the trigger `txtp`/`recid`
// of the current store. `session` must outlive the scope.
class TriggerLogScope {
 public:
  TriggerLogScope(Session& session, const std::string& txtp, long long recid);
  ~TriggerLogScope();
  TriggerLogScope(const TriggerLogScope&) = delete;
  TriggerLogScope& operator=(const TriggerLogScope&) = delete;

 private:
  Session& session_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_LOG_H_
