#include "tools/demo/insert_row.h"

#include "core/sql_text.h"

namespace halhq::demo {

std::string InsertRow(const std::string& table, const Row& row) {
  std::string columns, values;
  for (const auto& [column, value] : row) {
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += "[" + column + "]";
    values += QuotedStr(value);
  }
  return "INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")";
}

}  // namespace halhq::demo
