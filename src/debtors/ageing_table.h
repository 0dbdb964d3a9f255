// The ageing of one debtor account for one period P: one row per accounting
// period up to P (ascending), each with the account's debits and credits of
// that period. The debit buckets take the debits by age (P itself is age 1,
// the period before it age 2, ... age 7; everything older is "over"), then all
// credits are applied to the oldest bucket first. An overpayment is left in
// the current bucket as a negative amount.
//
//   periods 202501 202502 202503, debits 100 / 0 / 50, credits 0 / 0 / -120
//   -> DCurr 30, D030 0, D060 0 (the 100 of 202501 is paid first)
//
// Ages count the periods of the table, not calendar months.
#ifndef HALHQ_DEBTORS_AGEING_TABLE_H_
#define HALHQ_DEBTORS_AGEING_TABLE_H_

#include <array>
#include <vector>

namespace halhq {

struct AgeingRow {
  int AP = 0;
  int Age = 0;
  double Debits = 0;
  double Credits = 0;  // zero or negative
  double Balance = 0;  // kept for the row's shape; stays 0
};

// Eight debit buckets: current, 30, 60, 90, 120, 150, 180, over.
using DebitBuckets = std::array<double, 8>;

// Numbers the rows' ages from the last row (1) to the first; ages above 8 are 8.
void AssignAges(std::vector<AgeingRow>& table);

// The debit buckets of an aged table, credits applied oldest first.
DebitBuckets AgedDebits(const std::vector<AgeingRow>& table);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_AGEING_TABLE_H_
