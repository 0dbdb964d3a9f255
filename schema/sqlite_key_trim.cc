/*
 * Turns a table description into the SQL text of its trim triggers; nothing is executed here.
 * KeyTrimTriggers takes one column list from IndexedTextColumns and joins it three ways, into the
 * WHEN test, the SET list and the UPDATE OF list, so the three name the same columns. Both
 * triggers share one body.
 */
#include "schema/sqlite_key_trim.h"

#include <fmt/format.h>

#include <algorithm>

namespace halhq::schema {
namespace {

bool Holds(const std::vector<std::string>& index, const std::string& column) {
  return std::find(index.begin(), index.end(), column) != index.end();
}

// Names are compared exactly, case included, so an index that spells a column differently from the
// column list leaves that column untrimmed.
bool Indexed(const Table& t, const std::string& column) {
  return Holds(t.unique_key, column) ||
         std::any_of(t.indexes.begin(), t.indexes.end(),
                     [&](const auto& index) { return Holds(index, column); });
}

// Joins one fragment per column, each made by `part` from the column name.
template <typename Part>
std::string JoinColumns(const std::vector<std::string>& columns, const char* separator,
                        Part part) {
  std::string out;
  for (const std::string& c : columns) out += (out.empty() ? "" : separator) + part(c);
  return out;
}

}  // namespace

std::vector<std::string> IndexedTextColumns(const Table& t) {
  std::vector<std::string> columns;
  for (const Column& c : t.columns) {
    if (c.type == ColumnType::kText && Indexed(t, c.name)) columns.push_back(c.name);
  }
  return columns;
}

std::vector<std::string> KeyTrimTriggers(const Table& t) {
  const std::vector<std::string> columns = IndexedTextColumns(t);
  if (columns.empty()) return {};
  // The pattern matches a text ending in a blank: 'A1 ' fires, 'A1' and NULL do not. The body's
  // own UPDATE touches columns the update trigger watches, but after rtrim the test is false, so
  // the chain ends there.
  const std::string when = JoinColumns(columns, " OR ", [](const std::string& c) {
    return fmt::format("NEW.[{}] GLOB '* '", c);
  });
  const std::string trim = JoinColumns(columns, ", ", [](const std::string& c) {
    return fmt::format("[{0}] = rtrim([{0}])", c);
  });
  const std::string body = fmt::format(
      "WHEN {}\nBEGIN UPDATE [{}] SET {} WHERE [RecID] = NEW.[RecID]; END", when, t.name, trim);
  const std::string update_of = JoinColumns(columns, ", ", [](const std::string& c) {
    return "[" + c + "]";
  });
  return {
      fmt::format("CREATE TRIGGER [TR_{0}_TrimKeysOnInsert] AFTER INSERT ON [{0}]\n{1}", t.name,
                  body),
      fmt::format("CREATE TRIGGER [TR_{0}_TrimKeysOnUpdate] AFTER UPDATE OF {1} ON [{0}]\n{2}",
                  t.name, update_of, body)};
}

}  // namespace halhq::schema
