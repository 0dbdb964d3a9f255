// Reading a result's fields as numbers and by column name, and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/db/connection.h"
#include "core/db/result_set.h"

namespace halhq::db {
namespace {

ResultSet OneColumn(const std::vector<std::string>& texts) {
  ResultSet rs(std::vector<std::string>{"V"});
  for (const std::string& text : texts) rs.AddRow({text});
  return rs;
}

// A field reads as the number strtod reads at its start, whatever the text
// holds: plain numbers as a database gives them, and texts that are not
// plain numbers at all.
TEST(ResultSetNumbersTest, FieldsReadAsStrtodReadsThem) {
  std::vector<std::string> texts = {
      "0",     "-0",      "12",       "12.000",    "-3.5",   "0.1",    "11.5",  "1e5",
      "2.5E-7", " 7",     "+2",       "0x1A",      "1e400",  "-1e400", "1e-400", "12abc",
      "",      "abc",     ".5",       "5.",        "inf",    "nan",    "-",      "1,5",
      "123456789012345678901234",   "9223372036854775807", "99999999999.9999", "\t3"};
  std::mt19937_64 random(20261218);
  std::uniform_int_distribution<long long> ten_thousandths(-1000000000000000LL,
                                                           1000000000000000LL);
  for (int i = 0; i < 5000; ++i) {
    const long long n = ten_thousandths(random);
    std::string text = std::to_string(n / 10000) + "." + std::to_string(std::llabs(n % 10000));
    texts.push_back(text);
  }
  const ResultSet rs = OneColumn(texts);
  for (size_t row = 0; row < texts.size(); ++row) {
    const double expected = std::strtod(texts[row].c_str(), nullptr);
    const double read = rs.AsDouble(row, "V");
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(read)) << texts[row];
      continue;
    }
    EXPECT_EQ(read, expected) << '"' << texts[row] << '"';
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << '"' << texts[row] << '"';
    if (std::abs(expected) < 9e18) {
      EXPECT_EQ(rs.AsInt(row, "V"), static_cast<long long>(expected)) << '"' << texts[row] << '"';
    }
  }
}

TEST(ResultSetNumbersTest, NullReadsAsZero) {
  ResultSet rs(std::vector<std::string>{"V"});
  rs.AddRow({std::nullopt});
  rs.AddRow({"0"});
  EXPECT_EQ(rs.AsDouble(0, "V"), 0.0);
  EXPECT_EQ(rs.AsInt(0, "V"), 0);
  EXPECT_TRUE(rs.IsNull(0, "V"));
  EXPECT_TRUE(rs.IsNullAt(0, 0));
  EXPECT_FALSE(rs.IsNull(1, "V"));
  EXPECT_FALSE(rs.IsNullAt(1, 0));
  EXPECT_THROW(rs.IsNullAt(2, 0), DbError);
  EXPECT_THROW(rs.IsNullAt(0, 1), DbError);
}

// Columns are found without regard to case, the first of two equal names
// winning, in a narrow result (searched) and a wide one (indexed).
TEST(ResultSetColumnsTest, FoundWithoutRegardToCaseFirstWins) {
  for (const size_t width : {4u, 1000u}) {
    SCOPED_TRACE(width);
    std::vector<std::string> names = {"RecID", "StockCode", "STOCKCODE", "Qty"};
    for (size_t i = names.size(); i < width; ++i) names.push_back("Column" + std::to_string(i));
    const ResultSet rs(names);
    EXPECT_EQ(rs.ColumnIndex("recid"), 0);
    EXPECT_EQ(rs.ColumnIndex("stockcode"), 1);
    EXPECT_EQ(rs.ColumnIndex("QTY"), 3);
    EXPECT_EQ(rs.ColumnIndex("Stock"), -1);
    EXPECT_EQ(rs.ColumnIndex("StockCode "), -1);
    EXPECT_EQ(rs.ColumnIndex(""), -1);
    for (size_t i = 4; i < width; ++i) {
      ASSERT_EQ(rs.ColumnIndex("COLUMN" + std::to_string(i)), static_cast<int>(i));
    }
    EXPECT_EQ(rs.ColumnIndex("Column" + std::to_string(width)), -1);
    EXPECT_THROW(rs.Require("Nothing"), DbError);
  }
}

// A copy is a result of its own: a change to one is not seen by another.
TEST(ResultSetCopiesTest, ChangeOnTheirOwn) {
  ResultSet original = OneColumn({"1", "2"});
  ResultSet added = original;
  ResultSet set = original;
  added.AddRow({"3"});
  set.SetField(1, "V", "20");
  const ResultSet read = set;  // holds the changed rows
  EXPECT_EQ(original.RecordCount(), 2u);
  EXPECT_EQ(original.AsString(1, "V"), "2");
  EXPECT_EQ(added.RecordCount(), 3u);
  EXPECT_EQ(added.AsString(1, "V"), "2");
  EXPECT_EQ(added.AsString(2, "V"), "3");
  EXPECT_EQ(read.AsString(1, "V"), "20");
  ResultSet moved = std::move(added);
  EXPECT_EQ(moved.RecordCount(), 3u);
  original.SetField(0, "V", "10");
  EXPECT_EQ(moved.AsString(0, "V"), "1");
  EXPECT_EQ(read.AsString(0, "V"), "1");
}

}  // namespace
}  // namespace halhq::db
