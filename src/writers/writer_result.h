// The error state every record writer shares, and the value forms of its
// statements. A writer resets the state at the start of GenerateSQL, records
// failing checks with Fail (the last failure is the one reported unless the
// writer stops at the first), and returns Result(): "0", or the code, " - "
// and the message ("1 - Company Code is Blank").
#ifndef HALHQ_WRITERS_WRITER_RESULT_H_
#define HALHQ_WRITERS_WRITER_RESULT_H_

#include <string>
#include <string_view>

#include "core/sql_text.h"

namespace halhq {

class WriterResult {
 public:
  void Reset() {
    code_ = "0";
    message_.clear();
  }
  void Fail(std::string code, std::string message) {
    code_ = std::move(code);
    message_ = std::move(message);
  }
  bool Failed() const { return code_ != "0"; }
  std::string Result() const { return Failed() ? code_ + " - " + message_ : "0"; }

 private:
  std::string code_ = "0";
  std::string message_;
};

// Statement values: every value quoted, numbers included. A text written
// into a column goes through ColumnText (writers/column_text.h) instead, which
// also cuts it to the column's width.
inline std::string SqlText(std::string_view value) { return QuotedStr(value); }
inline std::string SqlInt(long long value) { return QuotedStr(IntToStr(value)); }
inline std::string SqlNum(double value) { return QuotedStr(FloatToStr(value)); }

}  // namespace halhq

#endif  // HALHQ_WRITERS_WRITER_RESULT_H_
