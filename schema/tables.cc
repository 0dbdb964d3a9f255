// The list of every table, gathered once from the per-module files.
#include <cctype>
#include <iterator>
#include <map>

#include "schema/schema.h"
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

std::vector<Table> AllTables() {
  std::vector<Table> all;
  for (auto group : {CommonTables, CompanySysTables, CompanyTriggerTables, CompanyDebtorTables,
                     CompanyLedgerTables, CompanyStockTables, CompanyDocumentTables,
                     CompanyPosTables, TillTables}) {
    std::vector<Table> tables = group();
    all.insert(all.end(), std::make_move_iterator(tables.begin()),
               std::make_move_iterator(tables.end()));
  }
  return all;
}

std::string Key(std::string_view table, std::string_view column) {
  std::string key;
  for (char c : table) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  key += '.';
  for (char c : column) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// "TABLE.COLUMN" in capitals -> width, for every text column of every table.
std::map<std::string, int> TextWidths() {
  std::map<std::string, int> widths;
  for (const Table& t : Tables()) {
    for (const Column& c : t.columns) {
      if (c.type == ColumnType::kText) widths[Key(t.name, c.name)] = c.width;
    }
  }
  return widths;
}

}  // namespace

int ColumnWidth(std::string_view table, std::string_view column) {
  static const std::map<std::string, int> widths = TextWidths();
  auto it = widths.find(Key(table, column));
  return it == widths.end() ? 0 : it->second;
}

const std::vector<Table>& Tables() {
  static const std::vector<Table> tables = AllTables();
  return tables;
}

std::string DatabaseName(Database db) {
  switch (db) {
    case Database::kCommon:
      return "common";
    case Database::kCompany:
      return "company";
    case Database::kTill:
      return "till";
  }
  return "";
}

}  // namespace halhq::schema
