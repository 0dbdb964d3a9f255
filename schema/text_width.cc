// The width look-up of every text column, built once from the table
// descriptions.
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "core/sql_text.h"
#include "schema/schema.h"

namespace halhq::schema {
namespace {

// Writes "TABLE.COLUMN" to `out`, which holds table.size() + column.size() + 1
// characters: names are ASCII, compared without regard to case.
void WriteKey(std::string_view table, std::string_view column, char* out) {
  for (char c : table) *out++ = AsciiUpper(c);
  *out++ = '.';
  for (char c : column) *out++ = AsciiUpper(c);
}

size_t KeySize(std::string_view table, std::string_view column) {
  return table.size() + column.size() + 1;
}

// Looked up by a view of the caller's key, so a look-up allocates nothing.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using Widths = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

// A table that exists in more than one database (TempGLGSplits) has the same
// columns in each, so the first description found serves for all.
Widths TextWidths() {
  Widths widths;
  for (const Table& table : Tables()) {
    for (const Column& column : table.columns) {
      if (column.type != ColumnType::kText) continue;
      std::string key(KeySize(table.name, column.name), '.');
      WriteKey(table.name, column.name, key.data());
      widths.emplace(std::move(key), column.width);
    }
  }
  return widths;
}

}  // namespace

int TextWidth(std::string_view table, std::string_view column) {
  static const Widths widths = TextWidths();
  // Table and column names are short: their key is made on the stack.
  char key[128];
  const size_t size = KeySize(table, column);
  Widths::const_iterator found = widths.end();
  if (size <= sizeof key) {
    WriteKey(table, column, key);
    found = widths.find(std::string_view(key, size));
  }
  if (found == widths.end()) {
    throw std::out_of_range("No text column " + std::string(column) + " in table " + std::string(table));
  }
  return found->second;
}

}  // namespace halhq::schema
