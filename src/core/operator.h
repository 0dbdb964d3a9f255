// What the engine asks of whoever watches it: the log window, modal error
// boxes, the System Error report, the yes/no prompt and the cursor. The Qt
// window shows them; the headless runner turns them into log lines and never
// waits. Tests use a recording operator.
#ifndef HALHQ_CORE_OPERATOR_H_
#define HALHQ_CORE_OPERATOR_H_

#include <string>

#include "core/log_entry.h"

namespace halhq {

// The fields of the System Error window.
struct SystemErrorReport {
  std::string ErrorNo;
  std::string Message;  // starts with a line break
  std::string Comment;  // starts with a line break
  std::string PrgName;
  std::string Routine;
  std::string LogMsg;
  std::string Version;
  bool ShowComments = true;  // false: suggestions hidden, window 320 high
  int Height = 411;
};

enum class CursorMode { kDefault, kBusy, kHand, kSql };

class Operator {
 public:
  virtual ~Operator() = default;

  // Appends one finished log line (stamp included).
  virtual void AppendLog(const std::string& line) = 0;
  // The same with its priority and scope (core/log_entry.h); an operator
  // that shows the text alone keeps this default.
  virtual void AppendEntry(const LogEntry& entry) { AppendLog(entry.line); }
  // Modal error box with an OK button.
  virtual void ErrorBox(const std::string& text) = 0;
  virtual void ShowSystemError(const SystemErrorReport& report) = 0;
  // True for Yes; closing the prompt any other way answers No.
  virtual bool AskYesNo(const std::string& title, const std::string& message) = 0;
  virtual void SetCursor(CursorMode mode) = 0;
  // Lets pending window events run (a Stop click, a repaint).
  virtual void ProcessEvents() = 0;
  // Waits about `ms` milliseconds while window events keep running, without
  // keeping the processor busy; a stop requested meanwhile is seen by the
  // caller at the end of the wait. Callers wait in short slices.
  virtual void WaitForEvents(int ms) = 0;
};

}  // namespace halhq

#endif  // HALHQ_CORE_OPERATOR_H_
