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
  return "INSERT INTO " + table_ + " ( " + columns_ + " ) VALUES ( " + values_ + ")";
}

}  // namespace halhq
