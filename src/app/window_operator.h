// The operator of the Qt window: log lines go to the "Processors" page,
// error boxes, the System Error window and the System Prompt are modal
// dialogs over the main window, and every log line lets pending window
// events run so the window stays responsive during a cycle.
#ifndef HALHQ_APP_WINDOW_OPERATOR_H_
#define HALHQ_APP_WINDOW_OPERATOR_H_

#include "core/operator.h"

class QPlainTextEdit;
class QWidget;

namespace halhq::app {

// The log page keeps the most recent lines only.
inline constexpr int kMaxLogLines = 50000;

class WindowOperator : public Operator {
 public:
  // `log` receives the lines (it is given the line limit); `parent` owns the
  // dialogs while they are shown. Both are owned by the main window, which
  // must outlive their use here. Lines before Attach are dropped.
  void Attach(QPlainTextEdit* log, QWidget* parent);

  void AppendLog(const std::string& line) override;
  void ErrorBox(const std::string& text) override;
  void ShowSystemError(const SystemErrorReport& report) override;
  bool AskYesNo(const std::string& title, const std::string& message) override;
  void SetCursor(CursorMode mode) override;
  void ProcessEvents() override;
  // Runs the window's events for `ms` milliseconds in a local event loop.
  void WaitForEvents(int ms) override;

 private:
  QPlainTextEdit* log_ = nullptr;
  QWidget* parent_ = nullptr;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_WINDOW_OPERATOR_H_
