// The log-line texts of what a shell shows in a box: an error box, a System
// Error report, a prompt and its answer. The headless shell logs them instead
// of showing them; the window logs them beside its box, so a box's text stays
// in the log after the box has gone.
//
//   Error: Server Category: X NOT FOUND
//   System Error 000-01 (MAIN000.FormShow): Program Version Error:
//   Prompt: Head-Office Server - Stop & Close Server? -> No
#ifndef HALHQ_APP_BOX_LOG_TEXT_H_
#define HALHQ_APP_BOX_LOG_TEXT_H_

#include <string>

#include "core/operator.h"

namespace halhq::app {

// The text with its line breaks (CR, LF) turned into " | ", blank lines
// dropped: a box's text on one log line. Other control characters stay for
// the log line's escape (core/log.h).
std::string OneLine(const std::string& text);

std::string ErrorBoxText(const std::string& text);
std::string SystemErrorText(const SystemErrorReport& report);
// `answer` is how the prompt ended ("No", "Yes", ...).
std::string PromptText(const std::string& title, const std::string& message,
                       const std::string& answer);

}  // namespace halhq::app

#endif  // HALHQ_APP_BOX_LOG_TEXT_H_
