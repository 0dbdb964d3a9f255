// The daily reconciliation of the server without a window: once a day, at the
// first call after [Reconcile] At= (local time), every store of the service
// list is reconciled for the day before (by the Common database's date) and
// one line per store is logged:
//   "Reconcile Main Street [store1.db] 2025/03/02: clean"
//   "Reconcile Harbour [harbour.db] 2025/03/02: 2 differences (debtor_rows 2)"
//
//   DailyReconcile daily;
//   after each cycle:
//     std::vector<StoreReconciliation> done = daily.RunIfDue(session, services);
//
// The instance remembers the day it last ran; intentionally copyable.
#ifndef HALHQ_RECONCILE_DAILY_RECONCILE_H_
#define HALHQ_RECONCILE_DAILY_RECONCILE_H_

#include <string>
#include <vector>

#include "core/server_fields.h"
#include "core/session.h"
#include "reconcile/reconciliation.h"

namespace halhq::reconcile {

class DailyReconcile {
 public:
  // True when session.env.Reconcile.At is set, the clock stands at or after
  // it, and the run of today has not been made.
  bool Due(const Session& session) const;

  // When due, reconciles the day before for each of `services` and logs one
  // line per store; otherwise returns nothing.
  std::vector<StoreReconciliation> RunIfDue(Session& session,
                                            const std::vector<StoreRow>& services);

 private:
  std::string last_run_;  // local date of the last run, "yyyy/mm/dd"
};

// The day before today by the Common database's date; by the local clock
// when the Common database cannot answer.
std::string Yesterday(Session& session);

}  // namespace halhq::reconcile

#endif  // HALHQ_RECONCILE_DAILY_RECONCILE_H_
