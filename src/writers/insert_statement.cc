#include "writers/insert_statement.h"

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

std::string InsertStatement::Text() const {
  return "INSERT INTO " + table_ + " ( " + columns_ + " ) VALUES ( " + values_ + ")";
}

}  // namespace halhq
