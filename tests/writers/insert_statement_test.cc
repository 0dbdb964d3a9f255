// The INSERT text every writer builds: its layout, texts cut to their
// column and quoted, and a column the table lacks refused without leaving
// half a column behind.
#include "writers/insert_statement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "writers/writer_result.h"

namespace halhq {
namespace {

TEST(InsertStatementTest, ColumnsAndValuesInTheOrderAdded) {
  InsertStatement row("SvrTrig");
  row.AddText("Status", "0");
  row.AddText("CO", "01");
  row.Add("Qty", SqlNum(2));
  EXPECT_EQ(row.Text(), "INSERT INTO SvrTrig ( [Status], [CO], [Qty] ) VALUES ( '0','01','2')");
}

// The writer's own cut applies when narrower than the column; the column's
// width otherwise (STKTxan.WH holds 10 characters, .Details 50); a quote is
// doubled after the cut.
TEST(InsertStatementTest, TextsAreCutToTheirColumnAndQuoted) {
  struct Case {
    const char* column;
    std::string value;
    size_t width;
    std::string literal;
  };
  const Case cases[] = {
      {"WH", "WAREHOUSE-12", std::string::npos, "'WAREHOUSE-'"},
      {"WH", "WAREHOUSE-12", 4, "'WARE'"},
      {"Details", "O'Brien", std::string::npos, "'O''Brien'"},
      {"Details", std::string(60, 'x'), std::string::npos, "'" + std::string(50, 'x') + "'"},
      {"Details", "\xC3\x89t\xC3\xA9", 2, "'\xC3\x89t'"},
  };
  for (const Case& c : cases) {
    InsertStatement row("STKTxan");
    row.AddText(c.column, c.value, c.width);
    EXPECT_EQ(row.Text(), "INSERT INTO STKTxan ( [" + std::string(c.column) + "] ) VALUES ( " +
                              c.literal + ")")
        << c.column << " " << c.value;
  }
}

TEST(InsertStatementTest, ColumnTheTableLacksIsRefusedAndNothingAdded) {
  InsertStatement row("STKTxan");
  row.AddText("CO", "01");
  const std::string before = row.Text();
  EXPECT_THROW(row.AddText("NoSuchColumn", "x"), std::out_of_range);
  EXPECT_THROW(row.AddText("Qty", "1"), std::out_of_range);  // a number, not a text
  EXPECT_EQ(row.Text(), before);

  InsertStatement unknown("NoSuchTable");
  EXPECT_THROW(unknown.AddText("CO", "01"), std::out_of_range);
}

}  // namespace
}  // namespace halhq
