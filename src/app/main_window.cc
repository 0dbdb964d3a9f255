/*
 * Drives the server from a window: timers and clicks call the controller, and its answers set the
 * buttons, grids and status bar. The first show queues FormShow, which runs the start-up and then
 * may start the server. Start arms MainTimer; each timeout runs a cycle in MainTimerTimer, which
 * arms the timer again only if the controller asks for more. Closing and stop signals can arrive
 * in the middle of that work, so they leave flags that FormShow and MainTimerTimer act on when
 * they finish.
 */
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/health_page.h"
#include "app/qt_text.h"
#include "app/stop_signals.h"
#include "app/window_operator.h"
#include "core/sql_text.h"
#include "core/system_error.h"

namespace halhq::app {
namespace {

constexpr const char* kPasswordMask = "********";
constexpr int kInfinityIntervalMs = 5000;
constexpr int kStateIntervalMs = 200;

QStringList StoreCells(const StoreRow& r) {
  QStringList cells;
  for (const std::string* text :
       {&r.DefCO, &r.DefBranch, &r.DisplayName, &r.LocDBHost, &r.LocDBDBase, &r.LocDBUser,
        &r.LocDBPswd, &r.LocDBConnector, &r.LocDBOnAzure}) {
    cells << ToQt(*text);
  }
  // The loop has copied the real password into this cell, so the mask must come after it. A blank
  // password stays blank, which shows that none is set.
  cells[kStoresPasswordColumn] = IsBlank(r.LocDBPswd) ? "" : kPasswordMask;
  return cells;
}

QPushButton* Button(const QString& caption, const char* name) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  return button;
}

}  // namespace

TfrmMAIN000::TfrmMAIN000(ServerController& controller, WindowOperator& ui, StartOptions options,
                         QWidget* parent)
    : QMainWindow(parent), controller_(controller), ui_(ui), options_(std::move(options)) {
  setObjectName("TfrmMAIN000");
  setWindowTitle("Halcyon : Head Office Service");
  // The order matters: createTrayIcon uses the menu and the Hide action made by createPopUpMenu,
  // and Attach needs the memNotes made by createWidgets.
  createWidgets();
  createPopUpMenu();
  createTrayIcon();
  createTimers();
  ui.Attach(memNotes, this);
  ui.WatchEnvironment(controller.session().env);
  resize(820, 560);
}

void TfrmMAIN000::createWidgets() {
  lblTitle = new QLabel("Head Office Server");
  lblTitle->setObjectName("lblTitle");
  QFont title_font = lblTitle->font();
  title_font.setPointSize(title_font.pointSize() + 6);
  title_font.setBold(true);
  lblTitle->setFont(title_font);
  lblSvrCategory = new QLabel("Service Category");
  lblSvrCategory->setObjectName("lblSvrCategory");

  memNotes = new QPlainTextEdit;
  memNotes->setObjectName("memNotes");
  memNotes->setReadOnly(true);
  memNotes->setLineWrapMode(QPlainTextEdit::NoWrap);
  pgPage0 = new QWidget;
  pgPage0->setObjectName("pgPage0");
  (new QVBoxLayout(pgPage0))->addWidget(memNotes);
  followLog();

  grdStores = new QTableWidget(1, static_cast<int>(kStoresGridHeaders.size()));
  grdStores->setObjectName("grdStores");
  QStringList headers;
  for (const char* header : kStoresGridHeaders) headers << header;
  // Every column headed; the password's cells stay masked.
  headers[kStoresPasswordColumn] = "Password";
  grdStores->setHorizontalHeaderLabels(headers);
  grdStores->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdStores->verticalHeader()->hide();
  pgPage1 = new QWidget;
  pgPage1->setObjectName("pgPage1");
  (new QVBoxLayout(pgPage1))->addWidget(grdStores);

  pgMain = new QTabWidget;
  pgMain->setObjectName("pgMain");
  pgMain->addTab(pgPage0, "Processors");
  pgMain->addTab(pgPage1, "Stores");
  pgHealth = new HealthPage(controller_);
  pgMain->addTab(pgHealth, "Health");

  btnStart = Button(" &Start Server", "btnStart");
  btnStop = Button(" &Stop Server", "btnStop");
  btnClose = Button("  &Close ", "btnClose");
  btnStop->hide();
  connect(btnStart, &QPushButton::clicked, this, &TfrmMAIN000::btnStartClick);
  connect(btnStop, &QPushButton::clicked, this, &TfrmMAIN000::btnStopClick);
  connect(btnClose, &QPushButton::clicked, this, &TfrmMAIN000::btnCloseClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnStart);
  buttons->addWidget(btnStop);
  buttons->addWidget(btnClose);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(lblTitle);
  layout->addWidget(lblSvrCategory);
  layout->addWidget(pgMain, 1);
  layout->addLayout(buttons);
  setCentralWidget(central);

  versionPanel = new QLabel;
  versionPanel->setObjectName("StatusBar1Panel1");
  intervalPanel = new QLabel;
  intervalPanel->setObjectName("StatusBar1Panel2");
  statusBar()->setObjectName("StatusBar1");
  statusBar()->addWidget(versionPanel);
  statusBar()->addWidget(intervalPanel);
  statePanel = new QLabel("Stopped");
  statePanel->setObjectName("StatusBar1Panel3");
  statusBar()->addWidget(statePanel);
}

// The log follows its new lines while its last line is shown: a long line
// that brings the horizontal scroll bar, or a smaller window, changes the
// range, and the view moves with it unless the operator scrolled up.
void TfrmMAIN000::followLog() {
  QScrollBar* bar = memNotes->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this,
          [this, bar](int value) { follow_log_ = value >= bar->maximum(); });
  // A grown range fires this while the value stays put, so follow_log_ still holds the earlier
  // choice: at 100 of 100, a new maximum of 120 moves the view to 120; at 60 of 100 it stays at
  // 60.
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
    if (follow_log_) bar->setValue(maximum);
  });
}

void TfrmMAIN000::createPopUpMenu() {
  mnuPopUp = new QMenu(this);
  mnuPopUp->setObjectName("mnuPopUp");
  mnuPopUp->addAction("Show Server Processing", this, &TfrmMAIN000::ShowServerProcessing1Click);
  mnuPopUp->addSeparator();
  hideServerAction = mnuPopUp->addAction("Hide Server", this, &TfrmMAIN000::HideServer1Click);
  mnuPopUp->addSeparator();
  mnuPopUp->addAction("Stop && &Close Server", this, &TfrmMAIN000::StopCloseServer1Click);
}

// Without a notification area a hidden window could not be shown again, so
// "Hide Server" is offered only with the tray icon.
void TfrmMAIN000::createTrayIcon() {
  hideServerAction->setEnabled(QSystemTrayIcon::isSystemTrayAvailable());
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  trayIcon = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
  trayIcon->setToolTip("HALCYON : Head Office Server");
  trayIcon->setContextMenu(mnuPopUp);
  trayIcon->show();
}

void TfrmMAIN000::createTimers() {
  MainTimer = new QTimer(this);
  MainTimer->setObjectName("MainTimer");
  MainTimer->setSingleShot(true);
  connect(MainTimer, &QTimer::timeout, this, &TfrmMAIN000::MainTimerTimer);
  // The Infinity step arms it; disabled until then.
  InfinityTimer = new QTimer(this);
  InfinityTimer->setObjectName("InfinityTimer");
  InfinityTimer->setInterval(kInfinityIntervalMs);
  stateTimer = new QTimer(this);
  stateTimer->setObjectName("stateTimer");
  connect(stateTimer, &QTimer::timeout, this, [this] {
    takeStopSignal();
    showState();
  });
  stateTimer->start(kStateIntervalMs);
}

// "Running: next cycle in 4 s", "Running: cycle under way", "Stopping: ...",
// "Stopped".
void TfrmMAIN000::showState() {
  const bool in_cycle = controller_.InCycle();
  const bool running = controller_.Running();
  const bool waiting = MainTimer->isActive();
  QString state = "Stopped";
  // The cycle is tested first because MainTimer stands idle during one. After a Stop the running
  // cycle or the armed timer still goes on, hence the two Stopping texts.
  if (in_cycle) {
    state = running ? "Running: cycle under way" : "Stopping: after the running cycle";
  } else if (waiting) {
    // Rounds up to whole seconds, so the count reaches 0 only when the time is up: 4001 ms gives
    // 5, 4000 gives 4, 1 gives 1.
    const int seconds = (MainTimer->remainingTime() + 999) / 1000;
    state = QString(running ? "Running: next cycle in %1 s" : "Stopping: one more cycle in %1 s")
                .arg(seconds);
  }
  statePanel->setText(state);
}

// SIGTERM or SIGINT: Stop, then close once the server stands stopped.
void TfrmMAIN000::takeStopSignal() {
  if (!StopSignals::Take()) return;
  close_when_stopped_ = true;
  btnStopClick();
  // With a cycle running or still due, the close is left to MainTimerTimer, once the controller
  // wants no further cycle. During the start-up closeEvent puts this close off, and FormShow
  // repeats it.
  if (!controller_.InCycle() && !MainTimer->isActive()) close();
}

void TfrmMAIN000::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, such as after Hide Server, must not run the start-up again.
  if (shown_) return;
  shown_ = true;
  // Runs once the window has painted.
  QTimer::singleShot(0, this, &TfrmMAIN000::FormShow);
}

void TfrmMAIN000::FormShow() {
  starting_ = true;
  bool ready = controller_.StartUp(options_);
  // Cleared before any close below, since closeEvent ignores a close while starting_ is set.
  starting_ = false;
  if (!ready) {
    startup_failed_ = true;
    close();
    return;
  }
  const std::string& title = controller_.session().env.ExeTitle;
  if (trayIcon != nullptr && !IsBlank(title)) trayIcon->setToolTip(ToQt(title));
  lblSvrCategory->setText(ToQt(controller_.fields().lblSvrCategory));
  showStores();
  pgHealth->showServices();
  versionPanel->setText(ToQt(VersionPanelText(controller_.session())));
  intervalPanel->setText(ToQt(IntervalPanelText(controller_.fields())));
  pgMain->setCurrentWidget(pgPage0);
  // A close asked for during the start-up wins over the automatic start.
  if (close_pending_) {
    close();
  } else if (controller_.AutoStart()) {
    btnStartClick();
  }
}

void TfrmMAIN000::showStores() {
  const std::vector<StoreRow>& rows = controller_.fields().grdStores.Rows();
  // The table owns its items: setItem deletes the one it replaces, and a lower row count drops the
  // surplus rows, so the grid can be filled again.
  grdStores->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    QStringList cells = StoreCells(rows[r]);
    for (int c = 0; c < cells.size(); ++c) grdStores->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  grdStores->resizeColumnsToContents();
}

void TfrmMAIN000::showRunning(bool running) {
  btnStart->setVisible(!running);
  btnClose->setVisible(!running);
  btnStop->setVisible(running);
}

void TfrmMAIN000::btnStartClick() {
  // After a Stop in mid-cycle Running is false but InCycle still true; the second test keeps a new
  // start from overlapping that cycle.
  if (controller_.Running() || controller_.InCycle()) return;
  controller_.Start();
  showRunning(true);
  MainTimer->stop();
  MainTimer->start(ServerController::kFirstCycleDelayMs);
  showState();
}

// MainTimer is left armed: a wait under way still ends in one more timeout, and the buttons change
// only when the controller then asks for no further cycle.
void TfrmMAIN000::btnStopClick() {
  if (controller_.Running()) controller_.Stop();
  showState();
}

void TfrmMAIN000::btnCloseClick() { close(); }

void TfrmMAIN000::MainTimerTimer() {
  MainTimer->stop();
  InfinityTimer->stop();
  // The page and ui_ are told before the controller starts the cycle, because clicks and other
  // events may be handled while it runs.
  pgHealth->setCycleRunning(true);
  ui_.SetCycleRunning(true);
  showState();
  bool again = controller_.MainTimerTimer();
  ui_.SetCycleRunning(false);
  pgHealth->setCycleRunning(false);
  pgHealth->showLastCycle();
  MainTimer->stop();
  if (again) {
    MainTimer->start(controller_.NextDelayMs());
  } else {
    // Until the controller answers false, Stop stays visible even if it has been pressed; only
    // then does Start come back.
    showRunning(false);
  }
  showState();
  // close_pending_ closes even when another cycle was just armed; a stop signal waits until no
  // more is due.
  if (close_pending_ || (close_when_stopped_ && !again)) close();
}

void TfrmMAIN000::ShowServerProcessing1Click() {
  showNormal();
  raise();
  activateWindow();
}

void TfrmMAIN000::HideServer1Click() { hide(); }

void TfrmMAIN000::StopCloseServer1Click() {
  // Unlike a stop signal, a Yes here closes at once if no cycle runs, which drops a cycle still
  // waiting on MainTimer.
  if (!AskYesNo(controller_.session(), "Head-Office Server", "Stop & Close Server?")) return;
  btnStopClick();
  close();
}

// A close asked for during the start-up or a cycle waits for its end: they
// still use the connections that closing releases.
void TfrmMAIN000::closeEvent(QCloseEvent* event) {
  if (starting_ || controller_.InCycle()) {
    // The ignored event does not come back by itself: this flag makes FormShow or MainTimerTimer
    // call close again.
    close_pending_ = true;
    btnStopClick();
    event->ignore();
    return;
  }
  // The timer may have been armed again just before; stopped first, it cannot start a cycle on
  // what Close releases.
  MainTimer->stop();
  InfinityTimer->stop();
  controller_.Close();
  if (trayIcon != nullptr) trayIcon->hide();
  event->accept();
}

void TfrmMAIN000::contextMenuEvent(QContextMenuEvent* event) { mnuPopUp->exec(event->globalPos()); }

}  // namespace halhq::app
