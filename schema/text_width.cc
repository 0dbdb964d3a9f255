// The width look-up of every text column, built once from the table
// descriptions.
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/sql_text.h"
#include "schema/schema.h"

namespace halhq::schema {
namespace {

// The first of two equal names keeps its value (emplace).
const int* Find(const FoldedNames& index, std::string_view name) {
  const auto found = index.find(FoldedText(name));
  return found == index.end() ? nullptr : &found->second;
}

// Each table's text columns in an index of their own, found through an index
// of the tables.
struct TextWidthIndex {
  FoldedNames tables;                // table -> its place in `columns`
  std::vector<FoldedNames> columns;  // column -> width, one index per table
};

// A table that exists in more than one database (TempGLGSplits) has the same
// columns in each, so the first description found serves for all.
TextWidthIndex TextWidths() {
  TextWidthIndex index;
  for (const Table& table : Tables()) {
    if (Find(index.tables, table.name)) continue;
    FoldedNames widths;
    for (const Column& column : table.columns) {
      if (column.type == ColumnType::kText) widths.emplace(FoldedText(column.name), column.width);
    }
    index.tables.emplace(FoldedText(table.name), static_cast<int>(index.columns.size()));
    index.columns.push_back(std::move(widths));
  }
  return index;
}

// The widths of `table`'s text columns, null for a table the schema lacks.
const FoldedNames* ColumnsOf(std::string_view table) {
  static const TextWidthIndex index = TextWidths();
  const int* place = Find(index.tables, table);
  return place ? &index.columns[static_cast<size_t>(*place)] : nullptr;
}

int WidthIn(const FoldedNames* columns, std::string_view table, std::string_view column) {
  const int* found = columns ? Find(*columns, column) : nullptr;
  if (!found) {
    throw std::out_of_range("No text column " + std::string(column) + " in table " +
                            std::string(table));
  }
  return *found;
}

}  // namespace

int TextWidth(std::string_view table, std::string_view column) {
  return WidthIn(ColumnsOf(table), table, column);
}

TableTextWidths::TableTextWidths(std::string_view table)
    : table_(table), columns_(ColumnsOf(table)) {}

int TableTextWidths::Of(std::string_view column) const { return WidthIn(columns_, table_, column); }

}  // namespace halhq::schema
