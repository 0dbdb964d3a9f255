/*
 * Runs the stores one after another for a single day, worked out once so that a run passing
 * midnight keeps it. The guard against a second run is held in memory, so a new instance can run
 * again today.
 */
#include "reconcile/daily_reconcile.h"

#include "core/log.h"
#include "core/stamps.h"
#include "reconcile/reconcile_report.h"
#include "reconcile/reconcile_store.h"

namespace halhq::reconcile {

bool DailyReconcile::Due(const Session& session) const {
  const std::string& at = session.env.Reconcile.At;
  const LocalTime now = session.clock.Now();
  // Compared as text, so At needs a two-digit hour, as in "02:00".
  return !at.empty() && TimeText(now).substr(0, 5) >= at && DateText(now) != last_run_;
}

std::vector<StoreReconciliation> DailyReconcile::RunIfDue(Session& session,
                                                          const std::vector<StoreRow>& services) {
  if (!Due(session)) return {};
  // Set before the work, so an exception does not repeat the run today.
  last_run_ = DateText(session.clock.Now());
  const std::string day = Yesterday(session);
  std::vector<StoreReconciliation> stores;
  for (const StoreRow& s : services) {
    stores.push_back(ReconcileStore(s, day, session.clock));
    LogLine(session, "Reconcile " + StoreSummary(stores.back()));
  }
  return stores;
}

std::string Yesterday(Session& session) {
  try {
    return ServerDate(session, -1);
  } catch (const std::exception&) {
    return DateText(AddDays(session.clock.Now(), -1));
  }
}

}  // namespace halhq::reconcile
