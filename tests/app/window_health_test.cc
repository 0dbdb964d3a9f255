// The window's Health page on the offscreen platform: the table after a
// cycle with failed rows highlighted, "Retry failed" on the selected store
// with its audit rows, and a screenshot of the page kept as a test artefact
// (in $HALHQ_TEST_ARTEFACTS, else artefacts/ below the working folder).
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "app/health_page.h"
#include "app/main_window.h"
#include "app/window_operator.h"
#include "app/window_test_app.h"
#include "server/health_fixture.h"
#include "server/trigger_retry.h"
#include "support/non_utf8_text.h"

namespace halhq::app {
namespace {

using halhq::testing::HealthFixture;
using halhq::testing::NonUtf8AsWritten;
using halhq::testing::NonUtf8Sql;

// Creates the folder on demand, with missing parents. A folder that is already there is no error,
// so repeated runs write into the same one.
std::filesystem::path ArtefactFolder() {
  const char* folder = std::getenv("HALHQ_TEST_ARTEFACTS");
  // The null test comes before the dereference. A variable that is set but empty counts as unset,
  // so the path is never empty.
  std::filesystem::path path = folder != nullptr && *folder ? folder : "artefacts";
  std::filesystem::create_directories(path);
  return path;
}

// The queue stands still during the cycles: the page shows what the stores hold.
CycleSteps StillQueue() {
  CycleSteps steps;
  // An empty claim step leaves the seeded rows in their status while the rest of the cycle runs,
  // so the tests can compare exact counts per store.
  steps.ClaimTriggers = [](Session&) {};
  return steps;
}

// Drives the real window over three stores that differ in one respect each: one holds seeded
// triggers, one has no database, one is reachable with an empty queue. Rows 0, 1 and 2 of the grid
// follow that order, and the tests address the stores by these numbers.
class HealthPageTest : public ::testing::Test {
 protected:
  HealthPageTest() {
    // Qt needs its application object before the first widget is made. That is why the window is a
    // pointer filled in this body and not a member built ahead of it.
    TestApplication();
    f.AddService({"01", "001", "Main Street", "store1.db", 1});
    // The service is listed but its database is not created, so connecting to it fails in each
    // cycle.
    f.AddService({"02", "001", "Harbour", "gone.db", 1, /*create=*/false});
    f.AddService({"03", "001", "Quay", "quay.db", 1});
    f.SeedEveryStatus("store1.db");
    window = std::make_unique<TfrmMAIN000>(controller, ui, f.Options());
    window->show();
    // The tests may only click once start-up has finished, and this log line marks its end. EXPECT
    // is used because a constructor cannot contain ASSERT, which returns from the function.
    EXPECT_TRUE(RunEventsUntil([&] {
      auto* notes = window->findChild<QPlainTextEdit*>("memNotes");
      return notes->toPlainText().contains("Press Start to Begin Server");
    }));
  }

  template <typename T>
  T* Part(const char* name) {
    // findChild matches both the object name and the type, so a part renamed or changed to another
    // widget class comes back null.
    T* part = window->findChild<T*>(name);
    EXPECT_NE(part, nullptr) << name;
    return part;
  }

  QStringList Row(int row) {
    auto* grid = Part<QTableWidget>("grdHealth");
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c) cells << grid->item(row, c)->text();
    return cells;
  }

  // The background of the row's cells; 0 when it has none.
  unsigned Color(int row) {
    auto* grid = Part<QTableWidget>("grdHealth");
    unsigned color = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
      const QBrush brush = grid->item(row, c)->background();
      // rgb() carries the alpha in its top byte. Masking it leaves a plain RRGGBB value to
      // compare: 0xff102030 becomes 0x102030.
      const unsigned cell = brush.style() == Qt::NoBrush ? 0 : (brush.color().rgb() & 0xffffff);
      // Column 0 sets the colour and each later cell must match it. The 1 differs from 0, so a
      // partly coloured row cannot pass as an uncoloured one.
      if (c > 0 && cell != color) return 1;  // the row is not one colour
      color = cell;
    }
    return color;
  }

  // One cycle through Start, then Stop.
  void RunOneCycle() {
    Part<QPushButton>("btnStart")->click();
    // The controller holds one entry per store, the unreachable one included, so three entries
    // mean that each store has had its turn.
    ASSERT_TRUE(RunEventsUntil([&] { return controller.fields().StoreCycles.size() == 3; }));
    Part<QPushButton>("btnStop")->click();
    // The Start button comes back only when the stop is complete. Returning earlier would let a
    // test change the databases while the server still uses them.
    ASSERT_TRUE(RunEventsUntil([&] { return Part<QPushButton>("btnStart")->isVisible(); }));
  }

  // The order of these members matters: each one takes references to those above it. The window is
  // last, so it is destroyed first, while the controller and operator it uses still exist.
  HealthFixture f;
  WindowOperator ui{f.clock};
  Session session{ui, f.clock};
  ServerController controller{session, StillQueue()};
  std::unique_ptr<TfrmMAIN000> window;
};

TEST_F(HealthPageTest, TableAfterACycleWithFailedRowsHighlighted) {
  auto* pages = Part<QTabWidget>("pgMain");
  ASSERT_EQ(pages->tabText(2), "Health");
  auto* grid = Part<QTableWidget>("grdHealth");
  ASSERT_EQ(grid->rowCount(), 3);
  // The rows are there before the first cycle, filled from the list of services. Only the health
  // values are still missing.
  EXPECT_EQ(Row(0).mid(0, 4), QStringList({"01", "001", "Main Street", "not read yet"}));
  QStringList headers;
  for (int c = 0; c < grid->columnCount(); ++c) headers << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, QStringList({"Company", "Branch", "Store", "Reachable", "Waiting", "Claimed",
                                  "Failed", "Done today", "Oldest waiting", "Loyalty pending",
                                  "Loyalty failed", "Last failure", "Last clean cycle"}));

  RunOneCycle();
  // Failed triggers do not spoil the cycle itself: this store has two of them and still gets a
  // time under "Last clean cycle".
  EXPECT_EQ(Row(0), QStringList({"01", "001", "Main Street", "yes", "2", "1", "2", "1", "34 min",
                                 "1", "1",
                                 "2025/03/02 08:01:10 [HQ-POSCSH-003] NO DocHeader Record Found",
                                 "2025/03/02 08:04:09"}));
  EXPECT_EQ(Row(1).mid(0, 4), QStringList({"02", "001", "Harbour", "NO"}));
  // For a store that cannot be reached, column 11 carries the connection error instead of a
  // trigger's message, folded to one line to fit the cell.
  EXPECT_EQ(Row(1)[11].toStdString(),
            "DataUHAL.HalcyonConnect - Failed to connect to database [" + f.DbName("gone.db") +
                "]. Reason: " + OneLine(f.MissingStoreReason("gone.db")));
  // An empty queue shows zeros for the counts but blank text for the oldest waiting trigger and
  // the last failure, as there is nothing to date.
  EXPECT_EQ(Row(2), QStringList({"03", "001", "Quay", "yes", "0", "0", "0", "0", "", "0", "0", "",
                                 "2025/03/02 08:04:09"}));
  // Coloured by what is wrong: failed triggers, not reachable, nothing.
  EXPECT_EQ(Color(0), kHealthFailedColor);
  EXPECT_EQ(Color(1), kHealthUnreachableColor);
  EXPECT_EQ(Color(2), 0u);

  pages->setCurrentWidget(Part<HealthPage>("pgHealth"));
  window->resize(1500, 420);
  // The condition never holds, so events run for the whole 200 ms. Layout and painting after the
  // resize get done before the grab, and the result is ignored on purpose.
  RunEventsUntil([] { return false; }, 200);
  QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  std::filesystem::path file = ArtefactFolder() / "health_page.png";
  ASSERT_TRUE(shot.save(QString::fromStdString(file.string())));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

// A store's texts that are not UTF-8 reach the page with U+FFFD for the bad
// byte: a failed trigger's message, the reason of a log-in row that holds
// them.
TEST_F(HealthPageTest, TextsThatAreNotUtf8ShowTheReplacementCharacter) {
  // Both updates must come before the cycle, which is what reads the stores. RecID 4 is the
  // trigger whose message the page shows as the last failure.
  f.Exec("store1.db",
         "UPDATE SvrHQTrig SET [ReturnMsg] = " + NonUtf8Sql() + " WHERE [RecID] = 4");
  f.Exec("quay.db", "UPDATE SysUser SET [UserGroup] = " + NonUtf8Sql());
  RunOneCycle();
  EXPECT_EQ(Row(0)[11], QString::fromUtf8("2025/03/02 08:01:10 " + NonUtf8AsWritten()));
  // The database opens here but the log-in fails, and that too counts as not reachable.
  EXPECT_EQ(Row(2)[3], "NO");
  EXPECT_EQ(Row(2)[11], QString::fromUtf8("log-in failed: User Group : [03] " +
                                          NonUtf8AsWritten() + " for User : SYSTEM WAS NOT FOUND"));
}

TEST_F(HealthPageTest, RetryFailedOfTheSelectedStoreAfterTheQuestion) {
  RunOneCycle();
  // Each row is one text such as "4|2", so a single comparison later shows whether any status has
  // moved.
  const std::vector<std::string> before =
      f.Rows("store1.db", "SELECT [RecID], [Status] FROM SvrHQTrig ORDER BY [RecID]",
             {"RecID", "Status"});

  // Nothing selected, or a current cell without a visible selection: it
  // says so and changes nothing.
  auto* grid = Part<QTableWidget>("grdHealth");
  for (bool current_cell : {false, true}) {
    // The first pass has no current cell (-1). The second makes row 0 current and then clears the
    // selection, which leaves the current cell in place; a button that went by currentRow() alone
    // would retry store 0 here.
    grid->setCurrentCell(current_cell ? 0 : -1, current_cell ? 0 : -1);
    grid->clearSelection();
    ASSERT_EQ(grid->currentRow(), current_cell ? 0 : -1);
    QString said;
    // click() does not return while the box is open. The answer has to be queued first; it then
    // runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      said = box->text();
      box->accept();
    });
    Part<QPushButton>("btnRetryFailed")->click();
    EXPECT_EQ(said, "Select the row of a store first: nothing was retried.") << current_cell;
  }

  // The question lists every trigger it sends back, and Enter answers No.
  Part<QTableWidget>("grdHealth")->setCurrentCell(0, 0);
  QString question;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    question = modal->findChild<QPlainTextEdit*>("memMessage")->toPlainText();
    // The key goes to the dialog itself, so the result depends on its default button and not on
    // which child has the focus. sendEvent delivers at once, so the event can live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(modal, &enter);
  });
  Part<QPushButton>("btnRetryFailed")->click();
  // The list goes by RecID, not by time of failure, and takes in status 5 as well as status 2.
  // RecID 5 has no document number, which leaves the wide gap after DEBPMT.
  EXPECT_EQ(question.toStdString(),
            "\nSend these 3 failed triggers of [" + f.DbName("store1.db") +
                "] Main Street back to waiting?\n"
            "\nRecID 4  status 2  POSCSH  INV003  failed 2025/03/02 08:01:10  [HQ-POSCSH-003] NO "
            "DocHeader Record Found"
            "\nRecID 5  status 2  DEBPMT    failed 2025/03/01 17:05:00  [debpmt] no debtor"
            "\nRecID 9  status 5  POSINF    failed 2025/03/02 07:00:00  Failed to Process "
            "Transaction Batch");
  EXPECT_EQ(f.Rows("store1.db", "SELECT [RecID], [Status] FROM SvrHQTrig ORDER BY [RecID]",
                   {"RecID", "Status"}),
            before);

  QTimer::singleShot(0, [] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    modal->findChild<QPushButton*>("btnYes")->click();
  });
  // Row 0 is still selected from the refused attempt, so the same question comes up again, this
  // time answered Yes.
  Part<QPushButton>("btnRetryFailed")->click();

  // 1, 2 and 8 were waiting before; 4, 5 and 9 have joined them.
  EXPECT_EQ(f.Rows("store1.db", "SELECT [RecID] FROM SvrHQTrig WHERE [Status] = '0' ORDER BY [RecID]",
                   {"RecID"}),
            (std::vector<std::string>{"1", "2", "4", "5", "8", "9"}));
  // Only the rows that were changed are audited, each with the status it had before.
  EXPECT_EQ(f.Rows("store1.db", "SELECT [TrigRecID], [OldStatus] FROM SvrHQTrigAudit ORDER BY [RecID]",
                   {"TrigRecID", "OldStatus"}),
            (std::vector<std::string>{"4|2", "5|2", "9|5"}));
  // The row is fresh without another cycle. The six rows at '0' are the 4 waiting plus the 2
  // loyalty pending. The age jumps from 34 to 904 minutes because a retried trigger keeps its
  // original time: 904 minutes before 08:04 is 17:00 the day before.
  EXPECT_EQ(Row(0).mid(3, 9), QStringList({"yes", "4", "1", "0", "1", "904 min", "2", "0", ""}));
  EXPECT_EQ(Color(0), 0u);  // nothing failed now
  auto* log = window->findChild<QPlainTextEdit*>("memNotes");
  EXPECT_TRUE(log->toPlainText().contains(
      QString::fromStdString("Retry failed: 3 triggers of [" + f.DbName("store1.db") +
                             "] Main Street sent back to waiting by " +
                             OperatorStamp(f.clock).user)));
}

// Three colours for three troubles; unreachable wins over failed, failed
// over behind the waiting limit.
TEST(HealthRowColorTest, ByWhatIsWrong) {
  AlertSettings limits;
  limits.MaxWaitingMinutes = 30;
  StoreHealth ok;
  ok.reachable = true;
  StoreHealth behind = ok;
  // One minute over the limit of 30.
  behind.queue.oldest_waiting_minutes = 31;
  // Each copy adds a worse trouble to those already there, so the checks below test which one wins
  // and not just each alone.
  StoreHealth failed = behind;
  failed.queue.failed = 1;
  StoreHealth loyalty = ok;
  loyalty.queue.loyalty_failed = 1;
  StoreHealth unreachable = failed;
  unreachable.reachable = false;
  EXPECT_EQ(HealthRowColor(ok, limits), 0u);
  EXPECT_EQ(HealthRowColor(behind, limits), kHealthBehindColor);
  EXPECT_EQ(HealthRowColor(failed, limits), kHealthFailedColor);
  EXPECT_EQ(HealthRowColor(loyalty, limits), kHealthFailedColor);
  EXPECT_EQ(HealthRowColor(unreachable, limits), kHealthUnreachableColor);
  // If two of these constants were equal, the checks above could pass with the wrong case chosen.
  EXPECT_NE(kHealthBehindColor, kHealthFailedColor);
  EXPECT_NE(kHealthFailedColor, kHealthUnreachableColor);
}

}  // namespace
}  // namespace halhq::app
