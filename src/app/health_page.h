// The "Health" page of the main window: one row per store with the figures
// of its trigger queue (the same table as halhq-status) and the time of its
// last clean cycle. The rows are refreshed after every cycle from the
// cycle's own reading; "Refresh" reads every store now. Rows of stores that
// cannot be reached, have failed triggers or stand beyond the [Alerts]
// limits are highlighted. "Retry failed" sends the failed triggers of the
// selected store back to waiting, with one audit row each, after a question
// that lists them (No is its default); without a selected row it says so.
// "Reconcile" reconciles the selected store for the day chosen beside it
// (yesterday at first) and shows each check with its differences below.
// The page runs no SQL itself: it calls the health, retry and reconcile
// routines.
#ifndef HALHQ_APP_HEALTH_PAGE_H_
#define HALHQ_APP_HEALTH_PAGE_H_

#include <QWidget>
#include <vector>

#include "reconcile/reconciliation.h"
#include "server/server_controller.h"
#include "server/store_health.h"

class QDateEdit;
class QPushButton;
class QTableWidget;

namespace halhq::app {

// The background of a highlighted row, by what is wrong with its store: it
// cannot be reached (red; also a reconciliation's differences), it has
// failed triggers (orange), it is behind its [Alerts] limits (yellow).
inline constexpr unsigned kHealthAlarmColor = 0xffc8c8;
inline constexpr unsigned kHealthUnreachableColor = kHealthAlarmColor;
inline constexpr unsigned kHealthFailedColor = 0xffdca0;
inline constexpr unsigned kHealthBehindColor = 0xfff6a8;

// The colour of a store's row; 0 when nothing is wrong. Unreachable wins
// over failed, failed over behind.
unsigned HealthRowColor(const StoreHealth& health, const AlertSettings& limits);

class HealthPage : public QWidget {
  Q_OBJECT

 public:
  // `controller` must outlive the page.
  explicit HealthPage(ServerController& controller, QWidget* parent = nullptr);

  // The stores of the grid, figures not read yet.
  void showServices();
  // The figures the last cycle left.
  void showLastCycle();
  // Retry is refused while a cycle runs.
  void setCycleRunning(bool running);

  void btnRefreshClick();
  void btnRetryFailedClick();
  void btnReconcileClick();

 private:
  void showRows(const std::vector<StoreHealth>& rows);
  void showRow(int row, const StoreHealth& health);
  std::vector<StoreRow> services() const;
  void showReconciliation(const reconcile::StoreReconciliation& result);
  QWidget* createReconcileBox();

  ServerController& controller_;
  QTableWidget* grdHealth;
  QPushButton* btnRefresh;
  QPushButton* btnRetryFailed;
  QDateEdit* dtReconcile;
  QPushButton* btnReconcile;
  QTableWidget* grdReconcile;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_HEALTH_PAGE_H_
