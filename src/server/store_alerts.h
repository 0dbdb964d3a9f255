// Alerts to the operators' webhook ([Alerts] of the configuration file) after
// each processing cycle. Three conditions per store:
//   "unreachable"       the store could not be connected, logged into or read;
//   "waiting_too_long"  its oldest waiting trigger is older than MaxWaitingMinutes;
//   "too_many_failed"   the cycle failed more of its triggers than MaxFailedPerCycle;
//                       it lasts until the store has no failed ("2") trigger
//                       left: all were retried or dealt with.
// A condition that begins sends one "raised" message; it is not sent again
// while the condition lasts; when it ends one "cleared" message follows. The
// figures of a store that could not be reached cannot end or begin its other
// two conditions. The raised conditions are kept beside the log files
// (alert_state.h), so the "cleared" follows also when the condition ends in
// a later run of the server.
//
//   {"store": "Main Street", "company": "01", "branch": "001", "database": "store1.db",
//    "condition": "waiting_too_long", "state": "raised", "time": "2025/03/02 08:04:09",
//    "server": "HQPC01", "figures": {"oldest_waiting_minutes": 47, "limit": 30, "waiting": 12},
//    "message": "Main Street [store1.db]: oldest waiting trigger 47 minutes (limit 30)"}
//
// Without a WebhookURL nothing is watched. Each message delivered is also
// logged ("ALERT raised unreachable: Harbour [harbour.db]: cannot be reached:
// ..."). The webhook's address is never logged (it may carry a token). A webhook that fails or does not answer in
// time is logged; the messages not delivered are sent again after the next
// cycle, and after the first failure no further message is tried in the same
// cycle, so a dead webhook costs a cycle at most one timeout.
#ifndef HALHQ_SERVER_STORE_ALERTS_H_
#define HALHQ_SERVER_STORE_ALERTS_H_

#include <set>
#include <string>
#include <vector>

#include "core/server_fields.h"
#include "core/session.h"
#include "reconcile/reconciliation.h"
#include "server/store_health.h"

namespace halhq {

struct StoreAlert {
  StoreHealth store;
  std::string condition;  // "unreachable", "waiting_too_long", "too_many_failed"
  bool raised = true;     // false: "cleared"
};

class AlertMonitor {
 public:
  AlertMonitor() = default;
  AlertMonitor(const AlertMonitor&) = delete;
  AlertMonitor& operator=(const AlertMonitor&) = delete;

  // Looks at every store of the cycle that just ended (fields.StoreCycles)
  // against session.env.Alerts and sends what changed.
  void Review(Session& session, const ServerFields& fields);

  // The conditions raised and delivered, "CO/BRANCH/database condition".
  const std::set<std::string>& Raised() const { return raised_; }

 private:
  std::vector<StoreAlert> Changes(const std::vector<StoreHealth>& stores,
                                  const AlertSettings& limits) const;
  void Note(std::vector<StoreAlert>& changes, const StoreHealth& h, const char* condition,
            bool now) const;

  // The state of earlier runs, read at the first review.
  void LoadState(Session& session);
  void SaveState(Session& session);

  std::set<std::string> raised_;
  bool loaded_ = false;
};

// The JSON text of one alert, stamped with `now` and `server` (the machine).
std::string AlertMessage(const StoreAlert& alert, const AlertSettings& limits,
                         const LocalTime& now, const std::string& server);

// The daily reconciliation's alerts: one "reconcile_differences" message per
// store and day whose day did not reconcile, to the same webhook:
//
//   {"store": "Main Street", "company": "01", "branch": "001", "database": "store1.db",
//    "condition": "reconcile_differences", "state": "raised", "time": "2025/03/03 06:30:02",
//    "server": "HQPC01", "figures": {"date": "2025/03/02", "differences": 2,
//    "checks": {"debtor_rows": 2}},
//    "message": "Main Street [store1.db] 2025/03/02: 2 differences (debtor_rows 2)"}
//
// A store that could not be reached is the "unreachable" alert's matter, not
// this one's. Messages the webhook did not take wait for the next Review.
class ReconcileAlerts {
 public:
  ReconcileAlerts() = default;
  ReconcileAlerts(const ReconcileAlerts&) = delete;
  ReconcileAlerts& operator=(const ReconcileAlerts&) = delete;

  // Queues an alert for each store of `stores` with differences that has
  // none yet for its day, then sends every waiting alert; each delivered one
  // is logged. Without a WebhookURL nothing is queued.
  void Review(Session& session, const std::vector<reconcile::StoreReconciliation>& stores);

  // The alerts delivered, "CO/BRANCH/database yyyy/mm/dd".
  const std::set<std::string>& Sent() const { return sent_; }

 private:
  std::vector<reconcile::StoreReconciliation> waiting_;
  std::set<std::string> sent_;
};

// The JSON text of the alert of `store`, stamped with `now` and `server`.
std::string ReconcileAlertMessage(const reconcile::StoreReconciliation& store,
                                  const LocalTime& now, const std::string& server);

}  // namespace halhq

#endif  // HALHQ_SERVER_STORE_ALERTS_H_
