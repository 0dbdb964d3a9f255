/*
 * Totals a store's differing rows and compares amounts; a gap that reaches the tolerance counts as
 * different, so quantities 2 and 2.001 differ.
 */
#include "reconcile/reconciliation.h"

#include <cmath>

#include "core/sql_text.h"

namespace halhq::reconcile {

int StoreReconciliation::DifferenceCount() const {
  int count = 0;
  for (const CheckResult& c : checks) count += static_cast<int>(c.rows.size());
  return count;
}

bool MoneyDiffers(double a, double b) { return std::fabs(a - b) >= kMoneyTolerance; }
bool QuantityDiffers(double a, double b) { return std::fabs(a - b) >= kQuantityTolerance; }

}  // namespace halhq::reconcile
