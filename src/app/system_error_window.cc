/*
 * Lays out one error report as a modal-style dialog of read-only fields. The constructor does all
 * the work: it copies the report's texts into widgets, so the report is not needed afterwards, and
 * connects the two buttons. Close returns to the caller, while End Program never does.
 */
#include "app/system_error_window.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cstdlib>

#include "app/qt_text.h"

namespace halhq::app {
namespace {

constexpr int kWidth = 559;

QLabel* ValueLabel(const std::string& text, const char* name) {
  auto* label = new QLabel(ToQt(text));
  label->setObjectName(name);
  // The values can be selected with the mouse, so the operator can copy an error number or routine
  // into a message.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QPlainTextEdit* ReadOnlyText(const std::string& text, const char* name) {
  auto* edit = new QPlainTextEdit(ToQt(text));
  edit->setObjectName(name);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

TfrmCMN001::TfrmCMN001(const SystemErrorReport& report, QWidget* parent) : QDialog(parent) {
  setWindowTitle("System Error");
  lblErrorNo = ValueLabel(report.ErrorNo, "lblErrorNo");
  lblPrgName = ValueLabel(report.PrgName, "lblPrgName");
  lblRoutine = ValueLabel(report.Routine, "lblRoutine");
  lblLogMsg = ValueLabel(report.LogMsg, "lblLogMsg");
  auto* fields = new QFormLayout;
  fields->addRow("Error Number", lblErrorNo);
  fields->addRow("Program Name", lblPrgName);
  fields->addRow("Routine", lblRoutine);
  fields->addRow("Log Message", lblLogMsg);

  edMessage = ReadOnlyText(report.Message, "edMessage");
  pnlComments = new QGroupBox("Suggestions / Solutions");
  pnlComments->setObjectName("pnlComments");
  memComment = ReadOnlyText(report.Comment, "memComment");
  auto* comments = new QVBoxLayout(pnlComments);
  comments->addWidget(memComment);
  // Without suggestions the group is hidden rather than left out, so the layout below stays the
  // same. A hidden widget takes no space, and the message box gets the spare height.
  pnlComments->setVisible(report.ShowComments);

  btnClose = new QPushButton("Close");
  btnClose->setObjectName("btnClose");
  // This makes Enter press Close, so a stray key does not end the program.
  btnClose->setDefault(true);
  btnAppTerminate = new QPushButton("End Program");
  btnAppTerminate->setObjectName("btnAppTerminate");
  btnAppTerminate->setToolTip("Ends the whole program at once");
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnAppTerminate, &QPushButton::clicked, this, &TfrmCMN001::btnAppTerminateClick);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAppTerminate);
  buttons->addStretch();
  buttons->addWidget(btnClose);

  auto* status = new QStatusBar;
  status->setSizeGripEnabled(false);
  status->addWidget(new QLabel(ToQt("Version : " + report.Version)));

  // The widgets were made without a parent. Setting the layout on the dialog makes it their
  // parent, so they are deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(edMessage, 1);
  layout->addWidget(pnlComments, 1);
  layout->addLayout(buttons);
  layout->addWidget(status);
  // The width is fixed here, but the starting height comes with the report.
  resize(kWidth, report.Height);
}

// std::exit does not return to the code that showed the box, so local objects up the call stack
// are not destroyed; static objects still are.
void TfrmCMN001::btnAppTerminateClick() { std::exit(EXIT_FAILURE); }

}  // namespace halhq::app
