/*
 * Builds INSERT texts from column/value pairs and runs a list of them as one joined batch.
 */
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

void ExecRows(db::Connection& conn, const std::vector<std::string>& statements) {
  std::string batch;
  for (const auto& s : statements) batch += s + " ;\n";
  // Begin stands outside the try, so a failure to start is passed on without a Rollback of a
  // transaction that never began.
  conn.Begin();
  try {
    conn.Execute(batch);
    conn.Commit();
  } catch (const db::DbError&) {
    conn.Rollback();
    throw;
  }
}

}  // namespace halhq::demo
