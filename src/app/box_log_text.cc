/*
 * Turns the contents of boxes into single log lines: the error, system error and prompt texts each
 * add their own prefix and pass the message through one routine that joins its lines.
 */
#include "app/box_log_text.h"

#include "core/sql_text.h"

namespace halhq::app {

std::string OneLine(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    // The empty part between a CR and its LF is dropped here too, so "a\r\n\r\nb" gives "a | b",
    // and the separator is added only once something stands before it.
    if (!IsBlank(part)) out += (out.empty() ? "" : " | ") + part;
    start = end + 1;
  }
  return out;
}

std::string ErrorBoxText(const std::string& text) { return "Error: " + OneLine(text); }

std::string SystemErrorText(const SystemErrorReport& r) {
  std::string text =
      "System Error " + r.ErrorNo + " (" + r.PrgName + "." + r.Routine + "): " + OneLine(r.Message);
  if (r.ShowComments && !IsBlank(r.Comment)) text += " | Suggestions: " + OneLine(r.Comment);
  if (!IsBlank(r.LogMsg)) text += " | Log: " + OneLine(r.LogMsg);
  return text;
}

std::string PromptText(const std::string& title, const std::string& message,
                       const std::string& answer) {
  return "Prompt: " + title + " - " + OneLine(message) + " -> " + answer;
}

}  // namespace halhq::app
