#include "app/headless_operator.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "core/log.h"
#include "core/sql_text.h"

namespace halhq::app {

std::string OneLine(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    if (!IsBlank(part)) out += (out.empty() ? "" : " | ") + part;
    start = end + 1;
  }
  return out;
}

void HeadlessOperator::AppendLog(const std::string& line) {
  out_ << line << std::endl;
  WriteToFile(line);
}

void HeadlessOperator::WriteToFile(const std::string& line) {
  if (env_ == nullptr || env_->LogsPath.empty()) return;
  LocalTime now = clock_.Now();
  std::string name = fmt::format("{}halHQServer-{:04d}{:02d}{:02d}.log", env_->LogsPath, now.year,
                                 now.month, now.day);
  if (name != file_name_) {
    file_.close();
    file_.clear();
    file_.open(name, std::ios::app);
    file_name_ = name;
    if (!file_) out_ << "Cannot write the log file " << name << std::endl;
  }
  if (file_) file_ << line << std::endl;
}

void HeadlessOperator::Report(const std::string& text, int level) {
  AppendLog(FormatLogLine(clock_.Now(), text, level));
}

void HeadlessOperator::ErrorBox(const std::string& text) { Report("Error: " + OneLine(text), 2); }

void HeadlessOperator::ShowSystemError(const SystemErrorReport& r) {
  std::string text =
      "System Error " + r.ErrorNo + " (" + r.PrgName + "." + r.Routine + "): " + OneLine(r.Message);
  if (r.ShowComments && !IsBlank(r.Comment)) text += " | Suggestions: " + OneLine(r.Comment);
  if (!IsBlank(r.LogMsg)) text += " | Log: " + OneLine(r.LogMsg);
  Report(text, 2);
}

bool HeadlessOperator::AskYesNo(const std::string& title, const std::string& message) {
  Report("Prompt: " + title + " - " + OneLine(message) + " -> No", 1);
  return false;
}

void HeadlessOperator::ProcessEvents() {
  if (on_events_) on_events_();
}

void HeadlessOperator::WaitForEvents(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  ProcessEvents();
}

}  // namespace halhq::app
