// The System Error window: one failure with its error number, program,
// routine, log message, the message and (when there are any) the
// suggestions. Close (or Enter) closes it; the small terminate button ends
// the whole program at once.
#ifndef HALHQ_APP_SYSTEM_ERROR_WINDOW_H_
#define HALHQ_APP_SYSTEM_ERROR_WINDOW_H_

#include <QDialog>

#include "core/operator.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace halhq::app {

class TfrmCMN001 : public QDialog {
  Q_OBJECT

 public:
  TfrmCMN001(const SystemErrorReport& report, QWidget* parent = nullptr);

 private:
  void btnAppTerminateClick();

  QLabel* lblErrorNo;
  QLabel* lblPrgName;
  QLabel* lblRoutine;
  QLabel* lblLogMsg;
  QPlainTextEdit* edMessage;
  QGroupBox* pnlComments;
  QPlainTextEdit* memComment;
  QPushButton* btnClose;
  QPushButton* btnAppTerminate;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_SYSTEM_ERROR_WINDOW_H_
