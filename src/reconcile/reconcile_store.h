// Runs every check of kChecks for one store and day.
//
//   StoreReconciliation r = ReconcileStore(service, "2025/03/02", clock);
//
// Only reads: the store's company database is opened with the service's own
// settings (not the server user's log-in), read and closed.
#ifndef HALHQ_RECONCILE_RECONCILE_STORE_H_
#define HALHQ_RECONCILE_RECONCILE_STORE_H_

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/connection.h"
#include "core/server_fields.h"
#include "reconcile/reconciliation.h"

namespace halhq::reconcile {

// The checks of company `co`, branch `branch` on `date` ("yyyy/mm/dd") read
// from `conn`, in the order of kChecks. Throws db::DbError when a read fails.
std::vector<CheckResult> ReconcileDay(db::Connection& conn, const std::string& co,
                                      const std::string& branch, const std::string& date);

// Connects to the store of `service` and reconciles `date`, with the day's
// counts of documents and triggers. A store that
// cannot be connected or read comes back not reachable, with the database's
// message on one line. `clock` must outlive the call.
StoreReconciliation ReconcileStore(const StoreRow& service, const std::string& date,
                                   const Clock& clock);

// True when `name` names `service`: its store name, "CO-BRANCH",
// "CO/BRANCH" or its database name (case does not matter).
bool NamesStore(const StoreRow& service, const std::string& name);

// The day `text` names, "yyyy/mm/dd" or "yyyy-mm-dd", as "yyyy/mm/dd" in
// *day; false when it is neither (or no such day).
bool ParseDay(const std::string& text, std::string* day);

}  // namespace halhq::reconcile

#endif  // HALHQ_RECONCILE_RECONCILE_STORE_H_
