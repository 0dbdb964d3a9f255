// The operator of the command-line tools: log lines and boxes of the routines
// they call become lines on a stream (standard error), a box's text on one
// line and escaped as a log line's text (core/log.h); a question is never
// asked (it answers No); waiting sleeps.
#ifndef HALHQ_SERVER_STREAM_OPERATOR_H_
#define HALHQ_SERVER_STREAM_OPERATOR_H_

#include <ostream>

#include "core/operator.h"

namespace halhq {

class StreamOperator : public Operator {
 public:
  // `err` must outlive the operator.
  explicit StreamOperator(std::ostream& err) : err_(err) {}
  void AppendLog(const std::string& line) override;
  void ErrorBox(const std::string& text) override;
  void ShowSystemError(const SystemErrorReport& report) override;
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void SetCursor(CursorMode) override {}
  void ProcessEvents() override {}
  void WaitForEvents(int ms) override;

 private:
  std::ostream& err_;
};

}  // namespace halhq

#endif  // HALHQ_SERVER_STREAM_OPERATOR_H_
