/*
 * Shows the state of each service's database in a grid, and lets the operator read it again, send
 * a store's failed triggers back to waiting, or reconcile a store for one day. Rows come either
 * from the last cycle's records or from a fresh read, and both end in showRow, which fills and
 * colours them. A grid row is tied to its store by position alone: row r is services()[r] and,
 * where present, StoreCycles[r]. The button handlers do nothing to a store while a cycle runs.
 */
#include "app/health_page.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "core/system_error.h"
#include "reconcile/reconcile_report.h"
#include "reconcile/reconcile_store.h"
#include "server/health_report.h"
#include "server/trigger_retry.h"

namespace halhq::app {
namespace {

constexpr const char* kLastCleanHeader = "Last clean cycle";
// The retry question lists this many triggers, then how many more.
constexpr size_t kRetryListedTriggers = 20;
// The columns of kHealthColumns take 0 to size - 1, so its size is the index of the one column
// added after them.
const int kLastCleanColumn = static_cast<int>(kHealthColumns.size());

// The question of the retry: the store and every trigger it will send back.
std::string RetryQuestion(const std::string& title, const std::vector<FailedTrigger>& found) {
  std::string text = (found.size() == 1 ? "Send this " : "Send these ") +
                     Counted(static_cast<long long>(found.size()), "failed trigger") + " of " +
                     title + " back to waiting?\n";
  size_t shown = 0;
  for (const FailedTrigger& t : found) {
    // The count is compared before it is raised, so the 21st trigger ends the list: 25 triggers
    // give 20 lines and "... and 5 more", while exactly 20 give no closing line.
    if (shown++ == kRetryListedTriggers) {
      text += "\n... and " + std::to_string(found.size() - kRetryListedTriggers) + " more";
      break;
    }
    text += "\n" + FailedTriggerLine(t);
  }
  return text;
}

}  // namespace

// The order of the tests is the order of severity: an unreachable store is coloured as such
// whatever its counts say, and failed triggers come before exceeded limits. 0 means no colour,
// which showRow relies on.
unsigned HealthRowColor(const StoreHealth& h, const AlertSettings& limits) {
  if (!h.reachable) return kHealthUnreachableColor;
  if (h.queue.failed > 0 || h.queue.loyalty_failed > 0) return kHealthFailedColor;
  return WithinLimits(h, limits) ? 0 : kHealthBehindColor;
}

HealthPage::HealthPage(ServerController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setObjectName("pgHealth");
  grdHealth = new QTableWidget(0, kLastCleanColumn + 1);
  grdHealth->setObjectName("grdHealth");
  QStringList headers;
  for (const char* header : kHealthColumns) headers << header;
  headers << kLastCleanHeader;
  grdHealth->setHorizontalHeaderLabels(headers);
  grdHealth->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdHealth->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdHealth->setSelectionMode(QAbstractItemView::SingleSelection);
  grdHealth->verticalHeader()->hide();
  grdHealth->horizontalHeader()->setStretchLastSection(true);

  btnRefresh = new QPushButton("&Refresh");
  btnRefresh->setObjectName("btnRefresh");
  btnRetryFailed = new QPushButton("Retry &failed");
  btnRetryFailed->setObjectName("btnRetryFailed");
  connect(btnRefresh, &QPushButton::clicked, this, &HealthPage::btnRefreshClick);
  connect(btnRetryFailed, &QPushButton::clicked, this, &HealthPage::btnRetryFailedClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnRefresh);
  buttons->addWidget(btnRetryFailed);

  // The widgets above are created without a parent; putting them in this layout makes the page
  // their parent, which then deletes them.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grdHealth, 1);
  layout->addLayout(buttons);
  layout->addWidget(createReconcileBox(), 1);
}

// The day to reconcile, the button, and the checks of the last reconciliation.
QWidget* HealthPage::createReconcileBox() {
  // This default is worked out once, when the page is built. AddDays carries it over month and
  // year ends.
  const LocalTime yesterday = AddDays(controller_.session().clock.Now(), -1);
  dtReconcile = new QDateEdit(QDate(yesterday.year, yesterday.month, yesterday.day));
  dtReconcile->setObjectName("dtReconcile");
  dtReconcile->setDisplayFormat("yyyy/MM/dd");
  dtReconcile->setCalendarPopup(true);
  btnReconcile = new QPushButton("Reconcile");
  btnReconcile->setObjectName("btnReconcile");
  connect(btnReconcile, &QPushButton::clicked, this, &HealthPage::btnReconcileClick);
  grdReconcile = new QTableWidget(0, 3);
  grdReconcile->setObjectName("grdReconcile");
  grdReconcile->setHorizontalHeaderLabels({"Check", "Differences", "Difference"});
  grdReconcile->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdReconcile->verticalHeader()->hide();
  grdReconcile->horizontalHeader()->setStretchLastSection(true);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(dtReconcile);
  row->addWidget(btnReconcile);
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  layout->addWidget(grdReconcile, 1);
  return box;
}

// Copies the first ServiceCount() rows of the stores grid, in their order. The handlers use a grid
// row as an index into this list, so it must not be sorted or filtered here alone.
std::vector<StoreRow> HealthPage::services() const {
  const StoresGrid& grid = controller_.fields().grdStores;
  return {grid.Rows().begin(), grid.Rows().begin() + static_cast<long>(grid.ServiceCount())};
}

// Lists the services before any health is known. The first four columns get text and the others an
// empty item, so each cell has one.
void HealthPage::showServices() {
  std::vector<StoreRow> stores = services();
  grdHealth->setRowCount(static_cast<int>(stores.size()));
  for (int r = 0; r < static_cast<int>(stores.size()); ++r) {
    const StoreRow& s = stores[r];
    QStringList cells = {ToQt(s.DefCO), ToQt(s.DefBranch), ToQt(s.DisplayName), "not read yet"};
    for (int c = 0; c <= kLastCleanColumn; ++c) {
      grdHealth->setItem(r, c, new QTableWidgetItem(c < cells.size() ? cells[c] : ""));
    }
  }
  grdHealth->resizeColumnsToContents();
}

void HealthPage::showLastCycle() {
  const ServerFields& f = controller_.fields();
  std::vector<StoreRow> stores = services();
  std::vector<StoreHealth> rows;
  // Stops at the shorter of the two lists, so a service without a cycle record gets no row rather
  // than an index past the end.
  for (size_t i = 0; i < stores.size() && i < f.StoreCycles.size(); ++i) {
    rows.push_back(HealthFromCycle(stores[i], f.StoreCycles[i]));
  }
  showRows(rows);
}

void HealthPage::showRows(const std::vector<StoreHealth>& rows) {
  grdHealth->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) showRow(r, rows[r]);
  grdHealth->resizeColumnsToContents();
}

void HealthPage::showRow(int row, const StoreHealth& health) {
  std::vector<std::string> cells = HealthCells(health);
  // Lands in kLastCleanColumn only as long as HealthCells returns one cell per entry of
  // kHealthColumns.
  cells.push_back(health.last_clean_cycle);
  const unsigned color = HealthRowColor(health, controller_.session().env.Alerts);
  for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
    auto* item = new QTableWidgetItem(ToQt(cells[c]));
    if (color != 0) item->setBackground(QColor(QRgb(color)));
    // The failure text can be longer than its column shows; the tooltip gives it whole.
    if (c == kHealthLastFailureColumn) item->setToolTip(ToQt(cells[c]));
    // The table owns the item and deletes the one it replaces, so a row can be filled again at
    // will.
    grdHealth->setItem(row, c, item);
  }
}

// Disabling the buttons is only what the operator sees; the click handlers also ask InCycle()
// themselves.
void HealthPage::setCycleRunning(bool running) {
  btnRetryFailed->setEnabled(!running);
  btnRefresh->setEnabled(!running);
  btnReconcile->setEnabled(!running);
}

void HealthPage::btnRefreshClick() {
  if (controller_.InCycle()) return;
  Session& session = controller_.session();
  SetCursorMode(session, "SQL");
  showRows(CollectStoreHealth(services(), session.clock));
  SetCursorMode(session, "RESET");
}

// Finds the failed triggers of the selected store, asks about them, sends them back, then reads
// that one store again to renew its row. The list found is both the one shown in the question and
// the one passed to the retry, so the operator's answer covers exactly those triggers.
void HealthPage::btnRetryFailedClick() {
  Session& session = controller_.session();
  std::vector<StoreRow> stores = services();
  // The row the operator sees selected; a current cell without a selection
  // (left by a refresh) names no store.
  const QModelIndexList selected = grdHealth->selectionModel()->selectedRows();
  // -1 stands for no usable selection and fails the range test below, before `stores` is indexed.
  const int row = selected.size() == 1 ? selected.front().row() : -1;
  if (controller_.InCycle()) return;
  if (row < 0 || row >= static_cast<int>(stores.size())) {
    ErrorBox(session, "Select the row of a store first: nothing was retried.");
    return;
  }
  const StoreRow& store = stores[row];
  const std::string title = "[" + store.LocDBDBase + "] " + store.DisplayName;
  try {
    std::unique_ptr<db::Connection> conn = OpenStoreDatabase(store, session.clock);
    std::vector<FailedTrigger> found =
        FindFailedTriggers(*conn, {store.DefCO, store.DefBranch, "", "", 0});
    if (found.empty()) {
      ErrorBox(session, "No failed triggers to retry in " + title);
      return;
    }
    if (!AskYesNo(session, "Retry failed", RetryQuestion(title, found))) {
      LogLine(session, "Retry failed: declined for " + title + "; nothing changed");
      return;
    }
    int retried = 0;
    std::string error;
    RetryStamp stamp = OperatorStamp(session.clock);
    // A retry can fail in two ways: false with a text in `error`, which leaves the method here, or
    // a DbError, which is caught below.
    if (!RetryFailedTriggers(*conn, found, stamp, &retried, &error)) {
      ErrorBox(session, "Retry failed for " + title + ":\r" + error);
      return;
    }
    LogLine(session, "Retry failed: " + Counted(retried, "trigger") + " of " + title +
                         " sent back to waiting by " + stamp.user);
  } catch (const db::DbError& e) {
    // This does not return: the row is still read again below, so it shows the store's state after
    // the error.
    ErrorBox(session, "Retry failed for " + title + ":\r" + e.what());
  }
  StoreHealth fresh = ReadStoreHealth(store, session.clock);
  const std::vector<StoreCycle>& cycles = controller_.fields().StoreCycles;
  // The last clean cycle is taken from the server's cycle record, not from the fresh read. The
  // test is needed because there may be fewer records than services.
  if (row < static_cast<int>(cycles.size())) fresh.last_clean_cycle = cycles[row].last_clean_cycle;
  showRow(row, fresh);
}

void HealthPage::btnReconcileClick() {
  Session& session = controller_.session();
  std::vector<StoreRow> stores = services();
  const int row = grdHealth->currentRow();
  if (controller_.InCycle() || row < 0 || row >= static_cast<int>(stores.size())) return;
  SetCursorMode(session, "SQL");
  // The day is passed as text with slashes and leading zeros, as in "2024/03/05". Qt writes the
  // month as upper-case MM.
  const reconcile::StoreReconciliation result = reconcile::ReconcileStore(
      stores[row], dtReconcile->date().toString("yyyy/MM/dd").toStdString(), session.clock);
  SetCursorMode(session, "RESET");
  LogLine(session, "Reconcile " + reconcile::StoreSummary(result));
  showReconciliation(result);
}

// One row per check with its count, each difference on a highlighted row
// under it; a store that cannot be reached shows its reason only.
void HealthPage::showReconciliation(const reconcile::StoreReconciliation& result) {
  // Drops the rows of the earlier result, so two stores or days never mix in the grid.
  grdReconcile->setRowCount(0);
  auto add = [this](const std::string& check, const std::string& count, const std::string& text,
                    bool alarm) {
    const int r = grdReconcile->rowCount();
    grdReconcile->insertRow(r);
    const std::string cells[] = {check, count, text};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(ToQt(cells[c]));
      if (alarm) item->setBackground(QColor(QRgb(kHealthAlarmColor)));
      grdReconcile->setItem(r, c, item);
    }
  };
  // The summary is the first row, highlighted unless the result is clean. Rows are appended in
  // call order: a check with two differences adds three, its name with the count 2 and then two
  // highlighted texts.
  add("", "", reconcile::StoreSummary(result), !result.Clean());
  for (const reconcile::CheckResult& c : result.checks) {
    add(c.check, std::to_string(c.rows.size()), "", false);
    for (const reconcile::Difference& d : c.rows) {
      add("", "", reconcile::DescribeDifference(d), true);
    }
  }
  grdReconcile->resizeColumnsToContents();
}

}  // namespace halhq::app
