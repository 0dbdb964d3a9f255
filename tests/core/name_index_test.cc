// Finding names without regard to case, as a result's columns and the
// schema's widths are found.
#include <gtest/gtest.h>

#include <string>

#include "core/name_index.h"

namespace halhq {
namespace {

TEST(NameIndexTest, FindsNamesWithoutRegardToCaseAndKeepsTheFirst) {
  NameIndex index;
  EXPECT_EQ(index.Find("RecID"), nullptr);
  index.Add("RecID", 0);
  index.Add("StockCode", 1);
  index.Add("STOCKCODE", 2);  // a second column of that name
  index.Add("Qty", -1);
  ASSERT_NE(index.Find("recid"), nullptr);
  EXPECT_EQ(*index.Find("recid"), 0);
  EXPECT_EQ(*index.Find("stockcode"), 1);
  EXPECT_EQ(*index.Find("QTY"), -1);
  EXPECT_EQ(index.Find("Stock"), nullptr);
  EXPECT_EQ(index.Find("StockCode "), nullptr);
  EXPECT_EQ(index.Find(""), nullptr);
}

// A wide table: every name is still found, through the table's growth.
TEST(NameIndexTest, HoldsManyNames) {
  NameIndex index;
  for (int i = 0; i < 1000; ++i) index.Add("Column" + std::to_string(i), i);
  for (int i = 0; i < 1000; ++i) {
    const int* found = index.Find("COLUMN" + std::to_string(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(index.Find("Column1000"), nullptr);
}

}  // namespace
}  // namespace halhq
