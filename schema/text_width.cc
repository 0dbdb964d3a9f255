// The width look-up of every text column, built once from the table
// descriptions.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/name_index.h"
#include "schema/schema.h"

namespace halhq::schema {
namespace {

// "table.column": names are ASCII, and the index compares them without
// regard to case.
void WriteKey(std::string_view table, std::string_view column, char* out) {
  out = std::copy(table.begin(), table.end(), out);
  *out++ = '.';
  std::copy(column.begin(), column.end(), out);
}

size_t KeySize(std::string_view table, std::string_view column) {
  return table.size() + column.size() + 1;
}

// A table that exists in more than one database (TempGLGSplits) has the same
// columns in each, so the first description found serves for all.
NameIndex TextWidths() {
  NameIndex widths;
  for (const Table& table : Tables()) {
    for (const Column& column : table.columns) {
      if (column.type != ColumnType::kText) continue;
      std::string key(KeySize(table.name, column.name), '.');
      WriteKey(table.name, column.name, key.data());
      widths.Add(std::move(key), column.width);
    }
  }
  return widths;
}

}  // namespace

int TextWidth(std::string_view table, std::string_view column) {
  static const NameIndex widths = TextWidths();
  // Table and column names are short: their key is made on the stack.
  char key[128];
  const size_t size = KeySize(table, column);
  const int* found = nullptr;
  if (size <= sizeof key) {
    WriteKey(table, column, key);
    found = widths.Find(std::string_view(key, size));
  }
  if (!found) {
    throw std::out_of_range("No text column " + std::string(column) + " in table " + std::string(table));
  }
  return *found;
}

}  // namespace halhq::schema
