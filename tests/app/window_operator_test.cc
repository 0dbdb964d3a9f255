// The Qt operator: the log page's line limit, and its modal windows: error
// box, System Error window and System Prompt.
#include "app/window_operator.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include "app/system_error_window.h"
#include "app/system_prompt_window.h"
#include "app/window_test_app.h"
#include "core/log.h"

namespace halhq::app {
namespace {

// Runs `act` on the modal window as soon as it is shown.
void OnModal(std::function<void(QWidget*)> act) {
  // Call this before the code that opens the window, since that call blocks until the window
  // closes. The zero timer fires inside the window's event loop. `act` is captured by copy because
  // this function has returned by then; what `act` itself refers to must live until the window is
  // closed.
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    act(modal);
  });
}

// The members are built in the order written: the application ahead of the widgets, which cannot
// exist without it, and the operator last. It is therefore destroyed before the log and parent it
// is attached to.
class WindowOperatorTest : public ::testing::Test {
 protected:
  WindowOperatorTest() { ui.Attach(&log, &parent); }

  QApplication& app = TestApplication();
  // The fixed time gives each logged line the stamp [03/02-08:04:09], so whole lines can be
  // compared.
  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  QWidget parent;
  QPlainTextEdit log;
  WindowOperator ui{clock};
};

TEST_F(WindowOperatorTest, LogPageKeepsTheLastLinesOnly) {
  for (int i = 1; i <= kMaxLogLines + 10; ++i) ui.AppendLog("line " + std::to_string(i));
  EXPECT_EQ(log.blockCount(), kMaxLogLines);
  EXPECT_EQ(log.document()->firstBlock().text(), "line 11");
  EXPECT_EQ(log.document()->lastBlock().text(), QString("line %1").arg(kMaxLogLines + 10));
}

// A line's text with line breaks and controls (a till's DocNo, a database's
// message after a carriage return) is one line of the page, its breaks shown
// as \n and \r.
TEST_F(WindowOperatorTest, ALineWithBreaksIsOneLineOfThePage) {
  Session session{ui, clock};
  // The text imitates a second stamped log line after its break. If the break got through, the
  // page would show an entry that was never logged.
  LogLine(session, "Branch [001] : 1/1 - [POSCSH] -  D1\n  [03/02-08:04:09]  Summary\x1b[2K");
  LogLine(session, LogPriority::kErr, "SQL Error reading HQSvrTrig on [hq1] store1\rno such table");
  ASSERT_EQ(log.blockCount(), 2);
  // The doubled backslashes are single ones on the page: a visible \n of two characters, and the
  // escape character as \x1B.
  EXPECT_EQ(log.document()->firstBlock().text().toStdString(),
            "  [03/02-08:04:09]  Branch [001] : 1/1 - [POSCSH] -  D1\\n  [03/02-08:04:09]  "
            "Summary\\x1B[2K");
  EXPECT_EQ(log.document()->lastBlock().text().toStdString(),
            "  [03/02-08:04:09]  SQL Error reading HQSvrTrig on [hq1] store1\\rno such table");
}

TEST_F(WindowOperatorTest, WaitKeepsTheWindowEventsRunning) {
  bool timer_ran = false;
  QTimer::singleShot(10, [&] { timer_ran = true; });
  const auto start = std::chrono::steady_clock::now();
  // The timer of 10 ms can only fire within this call if the wait processes events instead of
  // sleeping.
  ui.WaitForEvents(80);
  EXPECT_TRUE(timer_ran);
  // The bound is a little under the 80 ms asked for, to allow for a timer that fires slightly
  // early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(75));
}

TEST_F(WindowOperatorTest, ErrorBoxShowsLineBreaks) {
  QString shown;
  OnModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->accept();
  });
  // The carriage return becomes a line break in the box but " | " in the log, where the message
  // has to stay on one line.
  ui.ErrorBox("SQL Error\rno such table");
  EXPECT_EQ(shown, "SQL Error\nno such table");
  EXPECT_EQ(log.toPlainText().toStdString(),
            "!  [03/02-08:04:09]  Error: SQL Error | no such table");
}

// Outside a cycle a box waits for the operator; inside one it closes itself
// after the timeout, says so in the log, and a prompt answers No.
TEST_F(WindowOperatorTest, BoxesDuringACycleCloseThemselves) {
  ui.SetCycleBoxTimeout(100);
  bool closed_by_hand = false;
  // Four times the box timeout. Had the box closed itself after 100 ms, no modal window would be
  // left here and the flag would stay false.
  QTimer::singleShot(400, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      closed_by_hand = true;
      modal->close();
    }
  });
  ui.ErrorBox("Password is INVALID");
  EXPECT_TRUE(closed_by_hand);

  // The timeout set above takes effect from here on.
  ui.SetCycleRunning(true);
  const auto start = std::chrono::steady_clock::now();
  ui.ErrorBox("Password is INVALID");
  SystemErrorReport report;
  report.ErrorNo = "999999";
  report.Message = "\nSQL Error reading Table: SysUser";
  ui.ShowSystemError(report);
  // Checks the title and leaves the prompt open, so the No below comes from the timeout and not
  // from a button.
  OnModal([](QWidget* modal) { EXPECT_EQ(modal->windowTitle(), "System Prompt"); });
  EXPECT_FALSE(ui.AskYesNo("Head-Office Server", "\nGo on?"));
  const auto spent = std::chrono::steady_clock::now() - start;
  // Three windows in a row, each open for 100 ms.
  EXPECT_GE(spent, std::chrono::milliseconds(300));
  EXPECT_LT(spent, std::chrono::seconds(5));
  // The first error has no line about closing itself, as it was closed by hand. The prompt gets no
  // separate line either: its answer and the reason share one.
  EXPECT_EQ(log.toPlainText().toStdString(),
            "!  [03/02-08:04:09]  Error: Password is INVALID\n"
            "!  [03/02-08:04:09]  Error: Password is INVALID\n"
            "?  [03/02-08:04:09]  The box above closed itself: no answer in time\n"
            "!  [03/02-08:04:09]  System Error 999999 (.): SQL Error reading Table: SysUser\n"
            "?  [03/02-08:04:09]  The box above closed itself: no answer in time\n"
            "?  [03/02-08:04:09]  Prompt: Head-Office Server - Go on? -> No (no answer in time)");
}

TEST_F(WindowOperatorTest, PromptClosedWithoutAButtonAnswersNo) {
  // Closing the window counts as a refusal, so only an explicit Yes lets the action go ahead.
  OnModal([](QWidget* modal) { modal->close(); });
  EXPECT_FALSE(ui.AskYesNo("Head-Office Server", "\nStop & Close Server?"));
  OnModal([](QWidget* modal) { modal->findChild<QPushButton*>("btnYes")->click(); });
  EXPECT_TRUE(ui.AskYesNo("Head-Office Server", "\nStop & Close Server?"));
  OnModal([](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "System Prompt");
    EXPECT_EQ(modal->findChild<QLabel*>("memTitle")->text(), "Head-Office Server");
    EXPECT_EQ(modal->findChild<QPlainTextEdit*>("memMessage")->toPlainText(),
              "\nStop & Close Server?");
    modal->findChild<QPushButton*>("btnNO")->click();
  });
  EXPECT_FALSE(ui.AskYesNo("Head-Office Server", "\nStop & Close Server?"));
}

TEST_F(WindowOperatorTest, SystemErrorWindowShowsTheReport) {
  SystemErrorReport report;
  report.ErrorNo = "000-02";
  report.Message = "\nSQL Error reading Table: vcSvrCategory :-\rno such table";
  report.Comment = "\nCheck the Common database";
  report.PrgName = "DataUCMN";
  report.Routine = "Read_Services";
  report.Version = "1.00.01";
  // The window is built directly and never shown, so its parts can be read without an event loop
  // or a timer.
  TfrmCMN001 with_comments(report);
  EXPECT_EQ(with_comments.windowTitle(), "System Error");
  EXPECT_EQ(with_comments.findChild<QLabel*>("lblErrorNo")->text(), "000-02");
  EXPECT_EQ(with_comments.findChild<QLabel*>("lblRoutine")->text(), "Read_Services");
  EXPECT_EQ(with_comments.findChild<QPlainTextEdit*>("edMessage")->toPlainText(),
            "\nSQL Error reading Table: vcSvrCategory :-\nno such table");
  // isHidden() tells whether the part itself was hidden. isVisible() would be false for every part
  // here, because the window is not shown.
  EXPECT_FALSE(with_comments.findChild<QGroupBox*>("pnlComments")->isHidden());

  report.ShowComments = false;
  // A height given in the report sets the window's height.
  report.Height = 320;
  TfrmCMN001 without_comments(report);
  EXPECT_TRUE(without_comments.findChild<QGroupBox*>("pnlComments")->isHidden());
  EXPECT_EQ(without_comments.height(), 320);

  // No cycle is running, so the window would wait for the operator; the queued click on Close is
  // what lets the next call return.
  OnModal([](QWidget* modal) { modal->findChild<QPushButton*>("btnClose")->click(); });
  ui.ShowSystemError(report);
}

}  // namespace
}  // namespace halhq::app
