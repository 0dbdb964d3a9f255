/*
 * Grows a column list and a value list side by side, which Text joins around the table name. Both
 * ways of adding call AddColumn before they append the value, and that keeps names and values
 * paired.
 */
#include "writers/insert_statement.h"

#include "writers/column_text.h"

namespace halhq {

void InsertStatement::Add(std::string_view column, std::string_view literal) {
  AddColumn(column);
  values_ += literal;
}

void InsertStatement::AddText(std::string_view column, std::string_view value, size_t width) {
  const int column_width = widths_.Of(column);  // throws before anything is added
  AddColumn(column);
  AppendColumnText(&values_, column_width, value, width);
}

void InsertStatement::AddColumn(std::string_view column) {
  // An empty column list marks the first column, for both lists. After CO and Qty they read [CO],
  // [Qty] and '01',2.
  if (!columns_.empty()) {
    columns_.append(", [", 3);
    values_.push_back(',');
  } else {
    columns_.push_back('[');
  }
  columns_.append(column).push_back(']');
}

std::string InsertStatement::Text() const {
  constexpr std::string_view kInto = "INSERT INTO ", kColumns = " ( ", kValues = " ) VALUES ( ";
  std::string text;
  // The last 1 is the closing bracket.
  text.reserve(kInto.size() + widths_.table().size() + kColumns.size() + columns_.size() +
               kValues.size() + values_.size() + 1);
  text.append(kInto).append(widths_.table()).append(kColumns).append(columns_).append(kValues);
  text.append(values_).append(")");
  return text;
}

}  // namespace halhq
