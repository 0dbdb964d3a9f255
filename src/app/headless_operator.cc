/*
 * Turns boxes and prompts into stamped log lines, which go to the stream first and then to the
 * day's file, and runs the event handler where a window would process its events.
 */
#include "app/headless_operator.h"

#include <chrono>
#include <thread>

#include "app/box_log_text.h"
#include "core/log.h"

namespace halhq::app {

void HeadlessOperator::AppendLog(const std::string& line) {
  out_ << line << std::endl;
  file_.Write(line);
}

void HeadlessOperator::Report(const std::string& text, int level) {
  AppendLog(FormatLogLine(clock_.Now(), text, level));
}

void HeadlessOperator::ErrorBox(const std::string& text) { Report(ErrorBoxText(text), 2); }

void HeadlessOperator::ShowSystemError(const SystemErrorReport& r) {
  Report(SystemErrorText(r), 2);
}

bool HeadlessOperator::AskYesNo(const std::string& title, const std::string& message) {
  Report(PromptText(title, message, "No"), 1);
  return false;
}

void HeadlessOperator::ProcessEvents() {
  if (on_events_) on_events_();
}

// The handler runs only after the whole sleep, so callers that must react sooner pass a short
// time; zero or less goes straight to it.
void HeadlessOperator::WaitForEvents(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  ProcessEvents();
}

}  // namespace halhq::app
