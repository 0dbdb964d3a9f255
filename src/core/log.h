// Log lines: a level mark, a direction mark, the stamp [MM/DD-hh:nn:ss], two
// blanks and the text. A plain line (level 0, direction 0) reads
//   "  [02/03-09:05:07]  Connecting to Halcyon Common"
// Levels: 0 " ", 1 "? ", 2 "! ". Directions: 0 " ", 1 "<- ", 2 "-> ".
#ifndef HALHQ_CORE_LOG_H_
#define HALHQ_CORE_LOG_H_

#include <string>

#include "core/clock.h"
#include "core/session.h"

namespace halhq {

std::string FormatLogLine(const LocalTime& now, const std::string& text, int level = 0,
                          int direction = 0);

// Appends the line to the operator's log and lets pending events run.
void LogLine(Session& session, const std::string& text, int level = 0, int direction = 0);
// The same routine under the name the Infinity step uses.
void LogLineMain(Session& session, const std::string& text, int level = 0, int direction = 0);

}  // namespace halhq

#endif  // HALHQ_CORE_LOG_H_
