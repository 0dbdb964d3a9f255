// The operator of the Qt window: log lines go to the "Processors" page,
// error boxes, the System Error window and the System Prompt are modal
// dialogs over the main window, and every log line lets pending window
// events run so the window stays responsive during a cycle.
//
// Every log line also goes to the day's log file (daily_log_file.h), as in
// the headless shell, and as there a store that had nothing to claim leaves
// no lines in the file (idle_store_lines.h); the page shows them all. Every box's text is also logged (as the headless shell logs it), so it
// stays in the log after the box has gone. While a cycle runs nobody may be
// watching: a box shown then closes itself after the box timeout (a prompt
// answering No) and the cycle goes on.
#ifndef HALHQ_APP_WINDOW_OPERATOR_H_
#define HALHQ_APP_WINDOW_OPERATOR_H_

#include "app/daily_log_file.h"
#include "app/idle_store_lines.h"
#include "core/clock.h"
#include "core/operator.h"

class QDialog;
class QPlainTextEdit;
class QWidget;

namespace halhq::app {

// The log page keeps the most recent lines only.
inline constexpr int kMaxLogLines = 50000;
// How long a box shown during a cycle waits for the operator.
inline constexpr int kCycleBoxTimeoutMs = 60000;

class WindowOperator : public Operator {
 public:
  // `clock` stamps the box lines; it must outlive the operator.
  explicit WindowOperator(const Clock& clock);
  // Writes the lines still held for the file.
  ~WindowOperator() override;

  // The log file goes to env.LogsPath once it is set. `env` must outlive
  // the operator.
  void WatchEnvironment(const Environment& env) { file_.Watch(env); }

  // `log` receives the lines (it is given the line limit); `parent` owns the
  // dialogs while they are shown. Both are owned by the main window, which
  // must outlive their use here. Lines before Attach are dropped.
  void Attach(QPlainTextEdit* log, QWidget* parent);

  // Set by the main window around each cycle.
  void SetCycleRunning(bool running) { cycle_running_ = running; }
  void SetCycleBoxTimeout(int ms) { box_timeout_ms_ = ms; }

  void AppendLog(const std::string& line) override { AppendEntry({line}); }
  void AppendEntry(const LogEntry& entry) override;
  void ErrorBox(const std::string& text) override;
  void ShowSystemError(const SystemErrorReport& report) override;
  bool AskYesNo(const std::string& title, const std::string& message) override;
  void SetCursor(CursorMode mode) override;
  void ProcessEvents() override;
  // Runs the window's events for `ms` milliseconds in a local event loop.
  void WaitForEvents(int ms) override;

 private:
  void Report(const std::string& text, int level);
  // Shows `dialog` modally; during a cycle it is closed (rejected) when the
  // box timeout passes first. Its exec() result; *timed_out tells which.
  int Exec(QDialog& dialog, bool* timed_out);

  const Clock& clock_;
  DailyLogFile file_;
  IdleStoreLines idle_lines_;  // what waits before it goes to file_
  QPlainTextEdit* log_ = nullptr;
  QWidget* parent_ = nullptr;
  bool cycle_running_ = false;
  int box_timeout_ms_ = kCycleBoxTimeoutMs;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_WINDOW_OPERATOR_H_
