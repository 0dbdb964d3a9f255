#include "reconcile/reconciliation.h"

#include <cmath>

#include "core/sql_text.h"

namespace halhq::reconcile {

int StoreReconciliation::DifferenceCount() const {
  int count = 0;
  for (const CheckResult& c : checks) count += static_cast<int>(c.rows.size());
  return count;
}

// A line break next to a blank (or "\r\n") gives one blank, not two.
std::string SingleLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\t') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  return Trim(line);
}

bool MoneyDiffers(double a, double b) { return std::fabs(a - b) >= kMoneyTolerance; }
bool QuantityDiffers(double a, double b) { return std::fabs(a - b) >= kQuantityTolerance; }

}  // namespace halhq::reconcile
