/*
 * Turns query results into text, trimming decimals so that a number's declared scale doesn't show.
 */
#include "support/query_text.h"

#include <regex>

namespace halhq::testing {

std::string PlainNumber(const std::string& text) {
  // Digits are needed on both sides of the point, so "100" is returned before its zeros could be
  // cut.
  static const std::regex decimal(R"(-?[0-9]+\.[0-9]+)");
  if (!std::regex_match(text, decimal)) return text;
  std::string plain = text;
  // "100.00" becomes "100." here, as the point stops the trimming, and then "100".
  plain.erase(plain.find_last_not_of('0') + 1);
  if (plain.back() == '.') plain.pop_back();
  return plain == "-0" ? "0" : plain;
}

std::string RowsText(db::Connection& conn, const std::string& sql, const std::string& column_sep,
                     const std::string& row_sep) {
  db::ResultSet rs = conn.Query(sql);
  std::string text;
  for (size_t row = 0; row < rs.RecordCount(); ++row) {
    if (row > 0) text += row_sep;
    for (size_t column = 0; column < rs.Columns().size(); ++column) {
      if (column > 0) text += column_sep;
      text += PlainNumber(rs.AsString(row, rs.Columns()[column]));
    }
  }
  return text;
}

}  // namespace halhq::testing
