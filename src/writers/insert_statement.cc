#include "writers/insert_statement.h"

#include "writers/column_text.h"

namespace halhq {

void InsertStatement::Add(std::string_view column, std::string_view literal) {
  if (!columns_.empty()) {
    columns_ += ", ";
    values_ += ",";
  }
  columns_ += "[";
  columns_ += column;
  columns_ += "]";
  values_ += literal;
}

void InsertStatement::AddText(std::string_view column, std::string_view value, size_t width) {
  Add(column, ColumnText(table_, column, value, width));
}

std::string InsertStatement::Text() const {
  constexpr std::string_view kInto = "INSERT INTO ", kColumns = " ( ", kValues = " ) VALUES ( ";
  std::string text;
  text.reserve(kInto.size() + table_.size() + kColumns.size() + columns_.size() +
               kValues.size() + values_.size() + 1);
  text.append(kInto).append(table_).append(kColumns).append(columns_).append(kValues);
  text.append(values_).append(")");
  return text;
}

}  // namespace halhq
