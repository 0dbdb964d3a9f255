/*
 * Shows the engine's log lines, boxes and questions in the window. A line goes to the page at once
 * and to the log file through idle_lines_, which may hold it back. The boxes share Exec, which
 * runs them modally and, during a cycle, limits how long they wait; their texts go through Report
 * into the same log path.
 */
#include "app/window_operator.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/box_log_text.h"
#include "app/qt_text.h"
#include "app/system_error_window.h"
#include "app/system_prompt_window.h"
#include "core/log.h"

namespace halhq::app {
namespace {

constexpr const char* kClosedUnanswered = "The box above closed itself: no answer in time";

}  // namespace

WindowOperator::WindowOperator(const Clock& clock)
    : clock_(clock), file_(clock, [this](const std::string& line) {
        // Lines that file_ hands back go straight to the page; through AppendEntry they would be
        // passed to file_ again.
        if (log_ != nullptr) log_->appendPlainText(ToQt(line));
      }) {}

void WindowOperator::Attach(QPlainTextEdit* log, QWidget* parent) {
  log_ = log;
  parent_ = parent;
  log_->setMaximumBlockCount(kMaxLogLines);
}

WindowOperator::~WindowOperator() {
  idle_lines_.Flush([this](const LogEntry& e) { file_.Write(e.line); });
}

void WindowOperator::AppendEntry(const LogEntry& entry) {
  if (log_ != nullptr) log_->appendPlainText(ToQt(entry.line));
  idle_lines_.Pass(entry, [this](const LogEntry& e) { file_.Write(e.line); });
}

void WindowOperator::Report(const std::string& text, int level) {
  AppendLog(FormatLogLine(clock_.Now(), text, level));
}

int WindowOperator::Exec(QDialog& dialog, bool* timed_out) {
  *timed_out = false;
  // Looked at once, as the box opens: a box opened outside a cycle gets no time limit.
  if (cycle_running_) {
    // The dialog is the timer's context object, so a box answered early takes the pending callback
    // with it when it is destroyed, and timed_out is not written after the caller has returned.
    QTimer::singleShot(box_timeout_ms_, &dialog, [&dialog, timed_out] {
      *timed_out = true;
      dialog.done(QDialog::Rejected);
    });
  }
  return dialog.exec();
}

void WindowOperator::ErrorBox(const std::string& text) {
  // Logged before the box opens, so the text is already in the log while the box waits. AskYesNo
  // logs afterwards, since its line carries the answer.
  Report(ErrorBoxText(text), 2);
  QMessageBox box(QMessageBox::Critical, "Error", ToQt(text), QMessageBox::Ok, parent_);
  bool timed_out = false;
  Exec(box, &timed_out);
  if (timed_out) Report(kClosedUnanswered, 1);
}

void WindowOperator::ShowSystemError(const SystemErrorReport& report) {
  Report(SystemErrorText(report), 2);
  TfrmCMN001 window(report, parent_);
  bool timed_out = false;
  Exec(window, &timed_out);
  if (timed_out) Report(kClosedUnanswered, 1);
}

bool WindowOperator::AskYesNo(const std::string& title, const std::string& message) {
  TfrmCMN004 prompt(ToQt(title), ToQt(message), parent_);
  bool timed_out = false;
  const bool yes = Exec(prompt, &timed_out) == QDialog::Accepted;
  Report(PromptText(title, message, yes ? "Yes" : timed_out ? "No (no answer in time)" : "No"), 1);
  return yes;
}

void WindowOperator::SetCursor(CursorMode mode) {
  if (mode == CursorMode::kDefault) {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    return;
  }
  Qt::CursorShape shape = mode == CursorMode::kBusy   ? Qt::WaitCursor
                          : mode == CursorMode::kHand ? Qt::PointingHandCursor
                                                      : Qt::BusyCursor;
  // Qt keeps override cursors on a stack. Changing the top entry instead of pushing another keeps
  // it from growing: kBusy followed by kHand leaves one entry.
  if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
}

void WindowOperator::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowOperator::WaitForEvents(int ms) {
  QEventLoop loop;
  // Zero or a negative ms still enters the loop, which quits at its first timer round.
  QTimer::singleShot(ms > 0 ? ms : 0, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace halhq::app
