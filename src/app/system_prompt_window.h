// The System Prompt: a yes/no question. Yes (key Y) accepts; No (key N),
// Enter (its default button), Escape or closing the window answers No.
#ifndef HALHQ_APP_SYSTEM_PROMPT_WINDOW_H_
#define HALHQ_APP_SYSTEM_PROMPT_WINDOW_H_

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace halhq::app {

class TfrmCMN004 : public QDialog {
  Q_OBJECT

 public:
  // `message` is shown as given (the engine starts it with a line break).
  TfrmCMN004(const QString& title, const QString& message, QWidget* parent = nullptr);

 private:
  QLabel* memTitle;
  QPlainTextEdit* memMessage;
  QPushButton* btnYes;
  QPushButton* btnNO;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_SYSTEM_PROMPT_WINDOW_H_
