// The main window on the offscreen platform: start-up, Start, a cycle's log
// lines, Stop; the Stores grid without the password; the pop-up menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include "app/main_window.h"
#include "app/stop_signals.h"
#include "app/window_operator.h"
#include "app/window_test_app.h"
#include "core/log.h"
#include "server/server_fixture.h"
#include "support/temp_dir.h"

namespace halhq::app {
namespace {

using halhq::testing::ReadFile;
using halhq::testing::ServerFixture;
using halhq::testing::ServiceSpec;

// The controller gets no replaced steps here, so these tests run the real cycle against the
// fixture's stores. The window is declared last and so goes first, while the controller and
// operator it uses still exist.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() { TestApplication(); }

  // Shows the window and waits for the end of its start-up.
  void Show(const StartOptions& options) {
    window = std::make_unique<TfrmMAIN000>(controller, ui, options);
    window->show();
    ASSERT_TRUE(RunEventsUntil([&] { return Logged("Press Start to Begin Server"); }));
  }

  template <typename T>
  T* Part(const char* name) {
    T* part = window->findChild<T*>(name);
    EXPECT_NE(part, nullptr) << name;
    return part;
  }

  QString Log() { return Part<QPlainTextEdit>("memNotes")->toPlainText(); }
  bool Logged(const QString& text) {
    // This runs again and again while a test waits, so it looks the widget up itself: Part would
    // record a failure at every round, where a plain false just lets the wait go on.
    auto* notes = window->findChild<QPlainTextEdit*>("memNotes");
    return notes != nullptr && notes->toPlainText().contains(text);
  }
  // isHidden tells whether the button itself was hidden. isVisible would also be false when a
  // parent of the button is not on screen.
  bool Shown(const char* button) { return !Part<QPushButton>(button)->isHidden(); }

  ServerFixture f;
  WindowOperator ui{f.clock};
  Session session{ui, f.clock};
  ServerController controller{session};
  std::unique_ptr<TfrmMAIN000> window;
};

TEST_F(MainWindowTest, StartRunsCyclesAndStopReturnsToIdle) {
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  Show(f.Options());
  EXPECT_EQ(Part<QLabel>("lblSvrCategory")->text(), "[ALL]-All Stores : 1 Servers");
  EXPECT_EQ(Part<QLabel>("StatusBar1Panel2")->text(), "Run Interval: 1 Secs");
  EXPECT_TRUE(Shown("btnStart"));
  EXPECT_TRUE(Shown("btnClose"));
  EXPECT_FALSE(Shown("btnStop"));

  Part<QPushButton>("btnStart")->click();
  EXPECT_FALSE(Shown("btnStart"));
  EXPECT_FALSE(Shown("btnClose"));
  EXPECT_TRUE(Shown("btnStop"));
  ASSERT_TRUE(RunEventsUntil([&] { return Logged("Processing Server: 1 / 1 ... DONE"); }));
  EXPECT_TRUE(Part<QTimer>("MainTimer")->isActive());
  EXPECT_EQ(Part<QTimer>("MainTimer")->interval(), 1000);

  Part<QPushButton>("btnStop")->click();
  ASSERT_TRUE(RunEventsUntil([&] { return Shown("btnStart"); }));
  EXPECT_TRUE(Shown("btnClose"));
  EXPECT_FALSE(Shown("btnStop"));
  EXPECT_FALSE(Part<QTimer>("MainTimer")->isActive());
  EXPECT_EQ(Log().count("  Starting Server...."), 1);
  EXPECT_EQ(Log().count("  ------->> Processing Server: 1 of 1"), 2);
  const QString store =
      QString::fromStdString("  Store : [" + f.DbName("store1.db") + "] Main Street");
  EXPECT_EQ(Log().count(store), 2);
  // The window writes the same day's log file as the headless shell: the
  // store had nothing to claim, so its lines stay on the page alone and the
  // file says once that it is idle.
  const QString file =
      QString::fromStdString(ReadFile(f.dir.File("home/LOGS/halHQServer-20250302.log")));
  EXPECT_EQ(file.count(store), 0) << file.toStdString();
  EXPECT_EQ(file.count("Summary [" + QString::fromStdString(f.DbName("store1.db")) +
                       "] Main Street : claimed 0, done 0"),
            1)
      << file.toStdString();
  EXPECT_TRUE(file.contains("Press Start to Begin Server"));
  EXPECT_EQ(Log().count("  Stopping Server...."), 1);
  EXPECT_LT(Log().indexOf("Stopping Server...."), Log().lastIndexOf("1 / 1 ... DONE"));
}

TEST_F(MainWindowTest, StoresGridHidesThePassword) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  f.AddService({"02", "001", "Harbour", "store2.db"});
  Show(f.Options());
  auto* grid = Part<QTableWidget>("grdStores");
  ASSERT_EQ(grid->rowCount(), 2);
  ASSERT_EQ(grid->columnCount(), 9);
  EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), "Store Name");
  EXPECT_EQ(grid->horizontalHeaderItem(6)->text(), "Password");  // every column headed
  EXPECT_EQ(grid->item(1, 2)->text(), "Harbour");
  EXPECT_EQ(grid->item(1, 4)->text().toStdString(), f.DbName("store2.db"));
  const QString password = QString::fromStdString(f.Settings("store2.db").Pswd);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 9; ++col) {
      EXPECT_FALSE(grid->item(row, col)->text().contains(password)) << row << "," << col;
    }
  }
  EXPECT_EQ(grid->item(0, 6)->text(), "********");
}

TEST_F(MainWindowTest, AutoStartsAndPopUpMenuHasItsItems) {
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  Show(f.Options("ALL", "AUTO"));
  // Nobody clicked Start: the AUTO argument alone has begun the run by the time start-up is
  // logged.
  EXPECT_TRUE(Shown("btnStop"));
  ASSERT_TRUE(RunEventsUntil([&] { return Logged("1 / 1 ... DONE"); }));
  QStringList items;
  // A separator is an action without text, which gives the two empty entries. In the last item
  // "&&" stands for a plain ampersand and "&C" marks the shortcut letter.
  for (QAction* action : Part<QMenu>("mnuPopUp")->actions()) items << action->text();
  EXPECT_EQ(items, QStringList(
                       {"Show Server Processing", "", "Hide Server", "", "Stop && &Close Server"}));
  // The run is stopped and waited for, so that the fixture is taken down with an idle controller.
  Part<QPushButton>("btnStop")->click();
  ASSERT_TRUE(RunEventsUntil([&] { return Shown("btnStart"); }));
}

// A wrong service password shows its box inside the cycle: unanswered, it
// closes itself, its text stays in the log and the next store is processed.
TEST_F(MainWindowTest, BoxInsideTheCycleClosesItselfAndTheCycleGoesOn) {
  f.AddService({"01", "001", "Main Street", "store1.db", 1});
  f.AddService({"02", "001", "Harbour", "store2.db", 1});
  // Only the first store's user gets another password. Its database still opens, so the failure
  // comes at the log-in and not at the connection.
  f.Exec("store1.db", "UPDATE SysUser SET [UserPswd] = 'other'");
  // No one answers the box in this test. The short limit, set before the cycle starts, is what
  // lets the cycle get past it.
  ui.SetCycleBoxTimeout(200);
  Show(f.Options());
  Part<QPushButton>("btnStart")->click();
  ASSERT_TRUE(RunEventsUntil([&] { return Logged("Processing Server: 2 / 2 ... DONE"); }));
  // One failed log-in leaves three lines of its own: the text of the box, the note that it closed
  // unanswered, and the error of the cycle.
  EXPECT_EQ(Log().count("  Error: Password is INVALID"), 1);
  EXPECT_EQ(Log().count("  The box above closed itself: no answer in time"), 1);
  EXPECT_EQ(Log().count("  Processing ERROR: Password is INVALID"), 1);
  EXPECT_TRUE(Logged("NOT PROCESSED: log-in failed: Password is INVALID"));
  // The box must really be gone, as one left open would keep the Stop button below from being
  // used.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  Part<QPushButton>("btnStop")->click();
  ASSERT_TRUE(RunEventsUntil([&] { return Shown("btnStart"); }));
}

// At the window's default size the log follows its new lines, also once a
// long line brings the horizontal scroll bar; scrolled up, it stays put.
TEST_F(MainWindowTest, LogFollowsNewLinesAtTheDefaultSize) {
  f.AddService({"01", "001", "Main Street", "store1.db"});
  Show(f.Options());
  ASSERT_EQ(window->size(), QSize(820, 560));
  auto* notes = Part<QPlainTextEdit>("memNotes");
  QScrollBar* bar = notes->verticalScrollBar();
  for (int i = 0; i < 200; ++i) {
    LogLine(session, i == 150 ? "a long line " + std::string(400, 'x') : "line " + std::to_string(i));
    QCoreApplication::processEvents();
  }
  RunEventsUntil([] { return false; }, 100);
  EXPECT_TRUE(notes->horizontalScrollBar()->isVisible());
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());

  bar->setValue(bar->maximum() / 2);
  const int kept = bar->value();
  LogLine(session, "one more");
  RunEventsUntil([] { return false; }, 50);
  EXPECT_EQ(bar->value(), kept);
}

// The state panel says running (with the next cycle's count-down), stopping
// and stopped; SIGTERM stops the window as Stop does, and it closes with the
// Stop lines last.
TEST_F(MainWindowTest, StateShownAndSigtermStopsLikeStop) {
  f.AddService({"01", "001", "Main Street", "store1.db", 5});
  StopSignals stop_signals;
  Show(f.Options());
  auto* state = Part<QLabel>("StatusBar1Panel3");
  EXPECT_EQ(state->text(), "Stopped");
  Part<QPushButton>("btnStart")->click();
  ASSERT_TRUE(RunEventsUntil([&] { return state->text().startsWith("Running: next cycle in 5 s") ||
                                          state->text().startsWith("Running: next cycle in 4 s"); }))
      << state->text().toStdString();
  raise(SIGTERM);
  ASSERT_TRUE(RunEventsUntil([&] { return !window->isVisible(); }, 15000)) << Log().toStdString();
  EXPECT_EQ(state->text(), "Stopped");
  // Stop between cycles: one more cycle, then the window closed.
  const QString log = Log();
  EXPECT_EQ(log.count("  Stopping Server...."), 1);
  EXPECT_GT(log.lastIndexOf("1 / 1 ... DONE"), log.indexOf("Stopping Server...."));
  EXPECT_FALSE(controller.Running());
}

}  // namespace
}  // namespace halhq::app
