// "Reconcile" on the window's Health page: the selected store and the day
// chosen beside the button, each check with its differences below, and the
// result logged.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/health_page.h"
#include "app/main_window.h"
#include "app/window_operator.h"
#include "app/window_test_app.h"
#include "server/health_fixture.h"

namespace halhq::app {
namespace {

// Drives the main window through Qt's event loop: picks a store row and a day, clicks the button,
// then reads back the result grid and the notes. The constructor sets up one store with a database
// and one whose file is not created, and waits for the start-up text before a test touches the
// window. Part finds a widget by its object name, and Column turns a grid column into strings to
// compare.
class ReconcilePageTest : public ::testing::Test {
 protected:
  ReconcilePageTest() {
    TestApplication();
    f.AddService({"01", "001", "Main Street", "store1.db", 1});
    f.AddService({"02", "001", "Harbour", "gone.db", 1, /*create=*/false});
    f.SeedEveryStatus("store1.db");
    window = std::make_unique<TfrmMAIN000>(controller, ui, f.Options());
    window->show();
    EXPECT_TRUE(RunEventsUntil([&] {
      return window->findChild<QPlainTextEdit*>("memNotes")
          ->toPlainText()
          .contains("Press Start to Begin Server");
    }));
  }

  template <typename T>
  T* Part(const char* name) {
    T* part = window->findChild<T*>(name);
    EXPECT_NE(part, nullptr) << name;
    return part;
  }

  QStringList Column(int column) {
    auto* grid = Part<QTableWidget>("grdReconcile");
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r) cells << grid->item(r, column)->text();
    return cells;
  }

  // Declared first because ui and session take its clock. Members are destroyed in reverse order,
  // so the window goes before the controller and ui it was built with.
  halhq::testing::HealthFixture f;
  WindowOperator ui{f.clock};
  Session session{ui, f.clock};
  ServerController controller{session};
  std::unique_ptr<TfrmMAIN000> window;
};

TEST_F(ReconcilePageTest, SelectedStoreAndDayWithTheirDifferences) {
  EXPECT_EQ(Part<QDateEdit>("dtReconcile")->date(), QDate(2025, 3, 1));  // yesterday
  Part<QDateEdit>("dtReconcile")->setDate(QDate(2025, 3, 2));
  Part<QTableWidget>("grdHealth")->setCurrentCell(0, 0);
  Part<QPushButton>("btnReconcile")->click();

  const QString summary = QString::fromStdString(
      "Main Street [" + f.DbName("store1.db") +
      "] 2025/03/02: 0 documents, 8 triggers, 8 differences (triggers_without_document 4, "
      "unfinished_triggers 4)");
  // The waiting, claimed and failed sales triggers 1, 3 and 4 name no document
  // of the store, nor does trigger 6 (finished, without a document number).
  EXPECT_EQ(Column(0),
            QStringList({"", "documents_without_trigger", "triggers_without_document", "", "", "",
                         "", "unfinished_triggers", "", "", "", "", "debtor_rows",
                         "stock_movements", "gl_traces", "debtor_balances"}));
  // Row 0 is the summary. triggers_without_document stands in row 2 with its four differences in
  // rows 3 to 6, unfinished_triggers in row 7 with rows 8 to 11, so row 11 holds the last
  // difference.
  EXPECT_EQ(Column(2)[0].toStdString(), summary.toStdString());
  EXPECT_EQ(Column(2)[3].toStdString(), "trigger 1 POSCSH INV001: document missing");
  EXPECT_EQ(Column(2)[11].toStdString(),
            "trigger 4 POSCSH INV003: failed: [HQ-POSCSH-003] NO DocHeader "
            "Record Found");
  EXPECT_EQ(Part<QTableWidget>("grdReconcile")->item(11, 2)->background().color(),
            QColor(QRgb(kHealthAlarmColor)));
  EXPECT_TRUE(window->findChild<QPlainTextEdit*>("memNotes")
                  ->toPlainText()
                  .contains("Reconcile " + summary));

  // The day stays at 2025/03/02 from above. A single row shows that the first store's 16 rows were
  // replaced, not added to.
  Part<QTableWidget>("grdHealth")->setCurrentCell(1, 0);
  Part<QPushButton>("btnReconcile")->click();
  EXPECT_EQ(Column(2).size(), 1);
  EXPECT_TRUE(Column(2)[0].startsWith(QString::fromStdString(
      "Harbour [" + f.DbName("gone.db") + "] 2025/03/02: cannot be reached: ")));
}

}  // namespace
}  // namespace halhq::app
