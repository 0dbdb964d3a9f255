/*
 * Builds a yes/no dialog whose answer is its result code: Accepted means Yes, and every other way
 * out means No.
 */
#include "app/system_prompt_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace halhq::app {

TfrmCMN004::TfrmCMN004(const QString& title, const QString& message, QWidget* parent)
    : QDialog(parent) {
  // The window caption is fixed; the caller's title goes into the bold label above the message.
  setWindowTitle("System Prompt");
  memTitle = new QLabel(title);
  memTitle->setObjectName("memTitle");
  QFont bold = memTitle->font();
  bold.setBold(true);
  memTitle->setFont(bold);
  // A plain text box shows markup characters in the message as they are and scrolls when the text
  // is long.
  memMessage = new QPlainTextEdit(message);
  memMessage->setObjectName("memMessage");
  memMessage->setReadOnly(true);

  btnYes = new QPushButton(" Yes");
  btnYes->setObjectName("btnYes");
  btnNO = new QPushButton(" No");
  btnNO->setObjectName("btnNO");
  // Enter answers No: a question is never answered Yes by a stray key.
  btnYes->setAutoDefault(false);
  btnNO->setDefault(true);
  btnNO->setFocus();
  connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
  // The shortcuts need no Alt key and lead to the same slots as the buttons, so the result is the
  // same either way.
  connect(new QShortcut(Qt::Key_Y, this), &QShortcut::activated, this, &QDialog::accept);
  connect(new QShortcut(Qt::Key_N, this), &QShortcut::activated, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnYes);
  buttons->addWidget(btnNO);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memTitle);
  layout->addWidget(memMessage, 1);
  layout->addLayout(buttons);
  resize(542, 222);
}

}  // namespace halhq::app
