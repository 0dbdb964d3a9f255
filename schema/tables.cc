// The list of every table, gathered once from the per-module files.
#include <iterator>

#include "schema/schema.h"
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

// The order of the groups is the order of the CREATE statements, since the DDL writer walks this
// list and skips other databases' tables.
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

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold references into it;
// C++ makes that first call thread-safe.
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
  // Reached only by a value outside the enumerators.
  return "";
}

}  // namespace halhq::schema
