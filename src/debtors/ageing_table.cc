/*
 * Ages periods from the newest row back and settles credits against aged debits; AssignAges must
 * run first, since a row of age 0 adds its credits but not its debits.
 */
#include "debtors/ageing_table.h"

#include <algorithm>

namespace halhq {

void AssignAges(std::vector<AgeingRow>& table) {
  int age = 0;
  for (auto row = table.rbegin(); row != table.rend(); ++row) {
    age = std::min(age + 1, 8);
    row->Age = age;
  }
}

DebitBuckets AgedDebits(const std::vector<AgeingRow>& table) {
  DebitBuckets buckets{};
  double remaining = 0;
  for (const AgeingRow& row : table) {
    if (row.Age >= 1) buckets[static_cast<size_t>(row.Age - 1)] += row.Debits;
    remaining += row.Credits;
  }
  // Credits of -120 empty a bucket of 100 and carry -20 to the next newer one.
  for (auto bucket = buckets.rbegin(); bucket != buckets.rend(); ++bucket) {
    const double t = remaining + *bucket;
    if (t < 0) {
      *bucket = 0;
      remaining = t;
    } else {
      *bucket = t;
      remaining = 0;
    }
  }
  buckets[0] += remaining;
  return buckets;
}

}  // namespace halhq
