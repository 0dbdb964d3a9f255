// The width look-up of every text column, built once from the table
// descriptions.
#include <cctype>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "schema/schema.h"

namespace halhq::schema {
namespace {

std::string Key(std::string_view table, std::string_view column) {
  std::string key;
  key.reserve(table.size() + column.size() + 1);
  for (char c : table) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  key += '.';
  for (char c : column) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// A table that exists in more than one database (TempGLGSplits) has the same
// columns in each, so the first description found serves for all.
std::unordered_map<std::string, int> TextWidths() {
  std::unordered_map<std::string, int> widths;
  for (const Table& table : Tables()) {
    for (const Column& column : table.columns) {
      if (column.type == ColumnType::kText) widths.emplace(Key(table.name, column.name), column.width);
    }
  }
  return widths;
}

}  // namespace

int TextWidth(std::string_view table, std::string_view column) {
  static const std::unordered_map<std::string, int> widths = TextWidths();
  auto found = widths.find(Key(table, column));
  if (found == widths.end()) {
    throw std::out_of_range("No text column " + std::string(column) + " in table " + std::string(table));
  }
  return found->second;
}

}  // namespace halhq::schema
