// The plain text tables of halhq-status and halhq-db: columns line up, and a
// store's text cannot break a row or reach the terminal as a control sequence.
#include "server/text_table.h"

#include <gtest/gtest.h>

namespace halhq {
namespace {

TEST(TextTableTest, ColumnsLineUpAndTrailingBlanksGo) {
  EXPECT_EQ(TextTable({{"Company", "Store"}, {"01", "Main Street"}, {"02"}}),
            "Company  Store\n"
            "01       Main Street\n"
            "02\n");
}

TEST(TextTableTest, ControlCharactersOfACellAreWrittenEscaped) {
  const std::string table =
      TextTable({{"Store", "Reason"}, {"Quay\n01       Forged", "red \x1b[31mtext\r"}});
  EXPECT_EQ(table,
            "Store                  Reason\n"
            "Quay\\n01       Forged  red \\x1B[31mtext\\r\n");
}

}  // namespace
}  // namespace halhq
