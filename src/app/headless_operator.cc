/*
 * Turns boxes, prompts and log lines into log entries that share one path: AppendEntry passes them
 * through idle_lines_, and Write puts what comes out on the journal or the stream, and in the
 * day's file.
 */
#include "app/headless_operator.h"

#include <chrono>
#include <thread>

#include "app/box_log_text.h"
#include "core/log.h"

namespace halhq::app {

HeadlessOperator::~HeadlessOperator() {
  // Runs in the destructor body, while the journal, the stream reference and the day's file that
  // Write needs still exist.
  idle_lines_.Flush([this](const LogEntry& e) { Write(e); });
}

void HeadlessOperator::AppendEntry(const LogEntry& entry) {
  idle_lines_.Pass(entry, [this](const LogEntry& e) { Write(e); });
}

void HeadlessOperator::Write(const LogEntry& entry) {
  if (journal_) {
    journal_->Write(entry);
  } else {
    out_ << entry.line << std::endl;
  }
  file_.Write(entry.line);
}

void HeadlessOperator::Report(const std::string& text, int level, LogPriority priority) {
  AppendEntry({FormatLogLine(clock_.Now(), text, level), priority});
}

void HeadlessOperator::ErrorBox(const std::string& text) {
  Report(ErrorBoxText(text), 2, LogPriority::kErr);
}

void HeadlessOperator::ShowSystemError(const SystemErrorReport& r) {
  Report(SystemErrorText(r), 2, LogPriority::kErr);
}

bool HeadlessOperator::AskYesNo(const std::string& title, const std::string& message) {
  Report(PromptText(title, message, "No"), 1, LogPriority::kInfo);
  return false;
}

void HeadlessOperator::ProcessEvents() {
  if (on_events_) on_events_();
}

void HeadlessOperator::WaitForEvents(int ms) {
  // A zero or negative wait skips the sleep, but the events are still taken.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  ProcessEvents();
}

}  // namespace halhq::app
