/*
 * Escapes the cells first, then measures the columns and writes the rows, so the widths count the
 * text as printed.
 */
#include "server/text_table.h"

#include <algorithm>

#include "core/escaped_text.h"
#include "core/sql_text.h"

namespace halhq {

std::string TextTable(const std::vector<std::vector<std::string>>& raw_rows) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& raw : raw_rows) {
    std::vector<std::string>& cells = rows.emplace_back();
    for (const std::string& cell : raw) cells.push_back(EscapedText(cell));
  }
  std::vector<size_t> widths;
  for (const auto& cells : rows) {
    if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
    for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cells[c].size());
  }
  std::string text;
  for (const auto& cells : rows) {
    std::string line;
    for (size_t c = 0; c < cells.size(); ++c) {
      line += cells[c];
      // The last cell of a row gets no padding; a 2-character cell in a column 7 wide is followed
      // by 7 - 2 + 2 = 7 blanks.
      if (c + 1 < cells.size()) line += std::string(widths[c] - cells[c].size() + 2, ' ');
    }
    text += Trim(line) + "\n";
  }
  return text;
}

}  // namespace halhq
