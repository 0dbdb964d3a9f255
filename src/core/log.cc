/*
 * Turns a text into one stamped, escaped line and hands it to the session's operator together with
 * a copy of session.log_scope. The scope objects fill and reset that shared state, so a line is
 * tagged with whatever scope is in force when it is logged. A store scope must therefore be opened
 * before a trigger scope, since opening it replaces the whole scope.
 */
#include "core/log.h"

#include <fmt/format.h>

#include "core/escaped_text.h"

namespace halhq {
namespace {

void Append(Session& session, LogPriority priority, const std::string& line) {
  // Cleared before the entry is built, so the warning or error itself already goes out unheld.
  if (priority != LogPriority::kInfo) session.log_scope.hold = false;
  session.ui.AppendEntry({line, priority, session.log_scope});
  session.ui.ProcessEvents();
}

}  // namespace

std::string FormatLogLine(const LocalTime& now, const std::string& text, int level,
                          int direction) {
  // Level 2 with direction 1 gives "! <- [02/03-09:05:07]"; a value other than 1 or 2 shows as a
  // blank.
  const char* level_mark = level == 1 ? "? " : level == 2 ? "! " : " ";
  const char* direction_mark = direction == 1 ? "<- " : direction == 2 ? "-> " : " ";
  return fmt::format("{}{}[{:02d}/{:02d}-{}]  {}", level_mark, direction_mark, now.month,
                     now.day, TimeText(now), EscapedText(text));
}

void LogLine(Session& session, const std::string& text, int level, int direction) {
  Append(session, LogPriority::kInfo, FormatLogLine(session.clock.Now(), text, level, direction));
}

void LogLine(Session& session, LogPriority priority, const std::string& text) {
  Append(session, priority, FormatLogLine(session.clock.Now(), text));
}

void LogLineMain(Session& session, const std::string& text, int level, int direction) {
  LogLine(session, text, level, direction);
}

void MarkStoreBusy(Session& session) { session.log_scope.hold = false; }

StoreLogScope::StoreLogScope(Session& session, const std::string& store, bool hold)
    : session_(session), earlier_(session.log_scope) {
  // earlier_ has copied the old scope by now. The new one starts with no trigger and not idle.
  session_.log_scope = LogScope{EscapedText(store), "", 0, hold, false};
}

void StoreLogScope::MarkIdle() {
  // Does nothing once a failure or MarkStoreBusy has ended the hold.
  if (session_.log_scope.hold) session_.log_scope.idle = true;
}

TriggerLogScope::TriggerLogScope(Session& session, const std::string& txtp, long long recid)
    : session_(session) {
  session_.log_scope.txtp = EscapedText(txtp);
  session_.log_scope.recid = recid;
}

TriggerLogScope::~TriggerLogScope() {
  // Only the trigger is blanked; hold and idle stay as the lines logged meanwhile left them.
  session_.log_scope.txtp.clear();
  session_.log_scope.recid = 0;
}

}  // namespace halhq
