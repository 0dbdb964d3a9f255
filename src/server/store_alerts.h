// Alerts to the operators' webhook ([Alerts] of the configuration file) after
// each processing cycle. Three conditions per store:
//   "unreachable"       the store could not be connected, logged into or read,
//                       or its database refused the work (a full disk or log:
//                       "cannot be posted to: DATABASE ERROR: database or
//                       disk is full");
//   "waiting_too_long"  its oldest waiting trigger is older than MaxWaitingMinutes;
//   "too_many_failed"   the cycle failed more of its triggers than MaxFailedPerCycle;
//                       it lasts until the store has no failed ("2") trigger
//                       left: all were retried or dealt with.
// A condition that begins sends one "raised" message; it is not sent again
// while the condition lasts; when it ends one "cleared" message follows. The
// figures of a store that could not be reached cannot end or begin its other
// two conditions. The raised conditions, with the time each began, and the
// messages not yet delivered are kept beside the log files (alert_state.h),
// so the "cleared" follows also when the condition ends in a later run of
// the server.
//
//   {"store": "Main Street", "company": "01", "branch": "001", "database": "store1.db",
//    "condition": "waiting_too_long", "state": "raised", "time": "2025-03-02T08:04:09+01:00",
//    "since": "2025-03-02T08:04:09+01:00", "server": "HQPC01:/var/lib/halhq",
//    "figures": {"oldest_waiting_minutes": 47, "limit": 30, "waiting": 12},
//    "message": "Main Street [store1.db]: oldest waiting trigger 47 minutes (limit 30)"}
//
// `time` is when the raise or clear was decided (after the cycle that saw
// it), `since` when the condition began (for a raise the same time),
// `server` the machine and the program folder, so two servers of one
// machine are told apart.
//
// Without a WebhookURL nothing is watched. Each raise or clear is logged,
// with its store, when it is decided ("ALERT raised unreachable: Harbour
// [harbour.db]: cannot be reached: ..."), and again when it is delivered
// ("Alert delivered: raised unreachable Harbour [harbour.db]") or not
// ("Alert not delivered: raised unreachable Harbour [harbour.db]: HTTP 500").
// The webhook's address is never logged (it may carry a token). Messages
// not delivered are sent again, in the order decided, after the next cycle;
// after the first failure no further message is tried in the same cycle, so
// a dead webhook costs a cycle at most one timeout. At most kMaxUndelivered
// wait; beyond that the oldest is dropped, and the log says which.
#ifndef HALHQ_SERVER_STORE_ALERTS_H_
#define HALHQ_SERVER_STORE_ALERTS_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/server_fields.h"
#include "server/alert_state.h"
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

  static constexpr size_t kMaxUndelivered = 1000;

  // Looks at every store of the cycle that just ended (fields.StoreCycles)
  // against session.env.Alerts, decides what changed and sends every
  // message not yet delivered.
  void Review(Session& session, const ServerFields& fields);

  // The conditions raised and not cleared, "CO/BRANCH/database condition",
  // each with the time it began.
  const std::map<std::string, std::string>& Raised() const { return state_.raised; }
  // How many messages wait for the webhook.
  size_t Undelivered() const { return state_.undelivered.size(); }

 private:
  std::vector<StoreAlert> Changes(const std::vector<StoreHealth>& stores,
                                  const AlertSettings& limits) const;
  void Note(std::vector<StoreAlert>& changes, const StoreHealth& h, const char* condition,
            bool now) const;

  // Records the raise or clear `alert`, decided at `now`, queues its
  // message and logs it.
  void Decide(Session& session, const StoreAlert& alert, const std::string& now);
  // Sends the waiting messages in order until one fails; how many were sent.
  size_t Deliver(Session& session);

  // The state of earlier runs, read at the first review.
  void LoadState(Session& session);
  void SaveState(Session& session);

  AlertState state_;
  bool loaded_ = false;
};

// "HQPC01:/var/lib/halhq": the machine and the program folder of `env`.
std::string AlertServerName(const Environment& env);

// The JSON text of one alert decided at `time` (ISO 8601, core/clock.h), of
// a condition that began at `since`, from `server` (AlertServerName).
std::string AlertMessage(const StoreAlert& alert, const AlertSettings& limits,
                         const std::string& time, const std::string& since,
                         const std::string& server);

// The daily reconciliation's alerts: one "reconcile_differences" message per
// store and day whose day did not reconcile, to the same webhook:
//
//   {"store": "Main Street", "company": "01", "branch": "001", "database": "store1.db",
//    "condition": "reconcile_differences", "state": "raised",
//    "time": "2025-03-03T06:30:02+01:00", "since": "2025-03-03T06:30:02+01:00",
//    "server": "HQPC01:/var/lib/halhq", "figures": {"date": "2025/03/02", "differences": 2,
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

// The JSON text of the alert of `store`, found at `time` (ISO 8601), from
// `server` (AlertServerName).
std::string ReconcileAlertMessage(const reconcile::StoreReconciliation& store,
                                  const std::string& time, const std::string& server);

}  // namespace halhq

#endif  // HALHQ_SERVER_STORE_ALERTS_H_
