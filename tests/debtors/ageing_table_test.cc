// The debit buckets of one period: debits by age, credits applied to the
// oldest bucket first, an overpayment left in the current bucket.
#include <gtest/gtest.h>

#include "debtors/ageing_table.h"

namespace halhq {
namespace {

struct AgeingCase {
  const char* name;
  std::vector<double> debits;   // one per period, oldest first; the last is P
  std::vector<double> credits;  // zero or negative, same periods
  DebitBuckets expected;        // current, 30, 60, 90, 120, 150, 180, over
};

std::vector<AgeingRow> Table(const AgeingCase& c) {
  std::vector<AgeingRow> table;
  for (size_t i = 0; i < c.debits.size(); ++i) {
    AgeingRow row;
    row.AP = 202401 + static_cast<int>(i);
    row.Debits = c.debits[i];
    row.Credits = c.credits[i];
    table.push_back(row);
  }
  return table;
}

TEST(AgeingTableTest, BucketsOfOnePeriod) {
  const AgeingCase cases[] = {
      {"credits pay the oldest debits first", {100, 0, 50}, {0, 0, -120}, {30, 0, 0, 0, 0, 0, 0, 0}},
      {"no credits", {100, 0, 50}, {0, 0, 0}, {50, 0, 100, 0, 0, 0, 0, 0}},
      {"overpayment shows as a negative current bucket",
       {10, 20, 30},
       {0, -5, -100},
       {-45, 0, 0, 0, 0, 0, 0, 0}},
      {"credit exactly clears the oldest bucket", {40, 60}, {0, -40}, {60, 0, 0, 0, 0, 0, 0, 0}},
      {"periods seven and more back add up in over",
       {5, 6, 7, 1, 2, 3, 4, 5, 6, 7},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {7, 6, 5, 4, 3, 2, 1, 18}},
      {"a credit of an old period still pays the oldest debit",
       {0, 0, 0, 0, 0, 0, 0, 0, 80},
       {-30, 0, 0, 0, 0, 0, 0, 0, 0},
       {50, 0, 0, 0, 0, 0, 0, 0}},
      {"empty table", {}, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const AgeingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AgeingRow> table = Table(c);
    AssignAges(table);
    DebitBuckets got = AgedDebits(table);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << i;
  }
}

TEST(AgeingTableTest, AgesCountRowsFromTheLastAndStopAtEight) {
  std::vector<AgeingRow> table(10);
  AssignAges(table);
  const int expected[] = {8, 8, 8, 7, 6, 5, 4, 3, 2, 1};
  for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].Age, expected[i]) << i;
}

}  // namespace
}  // namespace halhq
