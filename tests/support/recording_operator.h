// An Operator that records what the engine showed: log lines, error boxes,
// System Error reports, prompts (answered with `answer_yes`) and cursor modes.
#ifndef HALHQ_TESTS_SUPPORT_RECORDING_OPERATOR_H_
#define HALHQ_TESTS_SUPPORT_RECORDING_OPERATOR_H_

#include <functional>
#include <string>
#include <vector>

#include "core/operator.h"

namespace halhq::testing {

class RecordingOperator : public Operator {
 public:
  void AppendLog(const std::string& line) override { log.push_back(line); }
  void ErrorBox(const std::string& text) override { boxes.push_back(text); }
  void ShowSystemError(const SystemErrorReport& report) override { errors.push_back(report); }
  bool AskYesNo(const std::string& title, const std::string& message) override {
    prompts.push_back(title + "|" + message);
    return answer_yes;
  }
  void SetCursor(CursorMode mode) override { cursors.push_back(mode); }
  void ProcessEvents() override { ++events_processed; }
  // Records the wait, runs `on_wait` (a test's stop request) and returns at
  // once.
  void WaitForEvents(int ms) override {
    waits.push_back(ms);
    if (on_wait) on_wait();
  }

  // True when some log line ends with `text`.
  bool Logged(const std::string& text) const;

  std::vector<std::string> log;
  std::vector<std::string> boxes;
  std::vector<SystemErrorReport> errors;
  std::vector<std::string> prompts;
  std::vector<CursorMode> cursors;
  int events_processed = 0;
  std::vector<int> waits;
  std::function<void()> on_wait;
  bool answer_yes = false;
};

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_RECORDING_OPERATOR_H_
