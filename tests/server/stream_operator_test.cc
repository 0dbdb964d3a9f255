// The command-line tools' operator: a box's text is one line on the stream,
// its controls escaped.
#include "server/stream_operator.h"

#include <gtest/gtest.h>

#include <sstream>

namespace halhq {
namespace {

TEST(StreamOperatorTest, BoxesAreOneEscapedLine) {
  std::ostringstream err;
  StreamOperator ui(err);
  ui.ErrorBox("SQL Error\r\nno such table: \x1b]0;owned\x07 \xff");
  SystemErrorReport report;
  report.ErrorNo = "999999";
  report.Message = "\nSQL Error on Table: SysUser\rD1\x1b[2K";
  ui.ShowSystemError(report);
  EXPECT_EQ(err.str(),
            "SQL Error no such table: \\x1B]0;owned\\x07 \\xFF\n"
            "System Error 999999: SQL Error on Table: SysUser D1\\x1B[2K\n");
}

}  // namespace
}  // namespace halhq
