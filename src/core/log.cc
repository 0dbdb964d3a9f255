/*
 * Builds a log line from its marks, stamp and text, hands it to the session's operator, then lets
 * pending events run.
 */
#include "core/log.h"

#include <fmt/format.h>

namespace halhq {

std::string FormatLogLine(const LocalTime& now, const std::string& text, int level,
                          int direction) {
  // Any level but 1 or 2 gets one blank, so level 3 reads like 0. Level 1 with direction 2 starts
  // "? -> [".
  const char* level_mark = level == 1 ? "? " : level == 2 ? "! " : " ";
  const char* direction_mark = direction == 1 ? "<- " : direction == 2 ? "-> " : " ";
  return fmt::format("{}{}[{:02d}/{:02d}-{}]  {}", level_mark, direction_mark, now.month,
                     now.day, TimeText(now), text);
}

void LogLine(Session& session, const std::string& text, int level, int direction) {
  session.ui.AppendLog(FormatLogLine(session.clock.Now(), text, level, direction));
  session.ui.ProcessEvents();
}

void LogLineMain(Session& session, const std::string& text, int level, int direction) {
  LogLine(session, text, level, direction);
}

}  // namespace halhq
