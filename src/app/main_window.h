// The main window of the server: the log page "Processors" (it follows new
// lines unless the operator scrolled up), the Stores grid (password column
// masked), the "Health" page (health_page.h), Start / Stop / Close, the
// status bar (version, interval, and the state: running with the next cycle
// in N s, stopping, stopped), a pop-up menu on the tray icon and on a right
// click, and MainTimer, a single-shot timer armed again after each cycle.
// SIGTERM and SIGINT (app/stop_signals.h, installed by the caller) act as
// Stop, and the window closes when the server stands stopped. The window
// runs no SQL and decides no business rule: it calls the ServerController
// and shows what it reports.
#ifndef HALHQ_APP_MAIN_WINDOW_H_
#define HALHQ_APP_MAIN_WINDOW_H_

#include <QMainWindow>

#include "server/server_controller.h"
#include "server/startup.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace halhq::app {

class HealthPage;
class WindowOperator;

class TfrmMAIN000 : public QMainWindow {
  Q_OBJECT

 public:
  // `controller` and `ui` must outlive the window; the window attaches its
  // log page to `ui`. The start-up runs when the window is first shown.
  TfrmMAIN000(ServerController& controller, WindowOperator& ui, StartOptions options,
              QWidget* parent = nullptr);

  // True when the start-up failed and the window closed.
  bool StartUpFailed() const { return startup_failed_; }

  void btnStartClick();
  void btnStopClick();
  void btnCloseClick();
  void ShowServerProcessing1Click();
  void HideServer1Click();
  void StopCloseServer1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void createWidgets();
  void createPopUpMenu();
  void createTrayIcon();
  void createTimers();

  void FormShow();
  void MainTimerTimer();
  void showRunning(bool running);
  void showStores();
  void showState();
  void takeStopSignal();
  void followLog();

  ServerController& controller_;
  WindowOperator& ui_;
  StartOptions options_;
  bool shown_ = false;
  bool startup_failed_ = false;
  bool starting_ = false;
  bool close_pending_ = false;  // a close asked for during the start-up or a cycle
  bool close_when_stopped_ = false;  // a stop signal came: close once stopped
  bool follow_log_ = true;           // the log shows its last line

  QLabel* lblTitle;
  QLabel* lblSvrCategory;
  QTabWidget* pgMain;
  QWidget* pgPage0;
  QPlainTextEdit* memNotes;
  QWidget* pgPage1;
  QTableWidget* grdStores;
  HealthPage* pgHealth;
  QLabel* versionPanel;
  QLabel* intervalPanel;
  QLabel* statePanel;
  QPushButton* btnStart;
  QPushButton* btnStop;
  QPushButton* btnClose;
  QMenu* mnuPopUp;
  QAction* hideServerAction;
  QSystemTrayIcon* trayIcon = nullptr;
  QTimer* MainTimer;
  QTimer* InfinityTimer;
  QTimer* stateTimer;  // the state panel's count-down and the look for a stop signal
};

}  // namespace halhq::app

#endif  // HALHQ_APP_MAIN_WINDOW_H_
