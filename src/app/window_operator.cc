#include "app/window_operator.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/qt_text.h"
#include "app/system_error_window.h"
#include "app/system_prompt_window.h"

namespace halhq::app {

void WindowOperator::Attach(QPlainTextEdit* log, QWidget* parent) {
  log_ = log;
  parent_ = parent;
  log_->setMaximumBlockCount(kMaxLogLines);
}

void WindowOperator::AppendLog(const std::string& line) {
  if (log_ != nullptr) log_->appendPlainText(ToQt(line));
}

void WindowOperator::ErrorBox(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, "Error", ToQt(text), QMessageBox::Ok, parent_);
  box.exec();
}

void WindowOperator::ShowSystemError(const SystemErrorReport& report) {
  TfrmCMN001 window(report, parent_);
  window.exec();
}

bool WindowOperator::AskYesNo(const std::string& title, const std::string& message) {
  TfrmCMN004 prompt(ToQt(title), ToQt(message), parent_);
  return prompt.exec() == QDialog::Accepted;
}

void WindowOperator::SetCursor(CursorMode mode) {
  if (mode == CursorMode::kDefault) {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    return;
  }
  Qt::CursorShape shape = mode == CursorMode::kBusy   ? Qt::WaitCursor
                          : mode == CursorMode::kHand ? Qt::PointingHandCursor
                                                      : Qt::BusyCursor;
  if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
}

void WindowOperator::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowOperator::WaitForEvents(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms > 0 ? ms : 0, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace halhq::app
