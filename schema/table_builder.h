// Builds one table description in column order; the identity key RecID comes
// first. Used by the *_tables.cc files only.
//
//   Table t = TableBuilder("SysBRShare", Database::kCompany)
//                 .Text({"CO", "Branch"}, kCodeWidth)
//                 .Text({"SHSTK", "SHCRD", "SHDEB"}, kCodeWidth)
//                 .Index({"CO", "Branch"})
//                 .Build();
#ifndef HALHQ_SCHEMA_TABLE_BUILDER_H_
#define HALHQ_SCHEMA_TABLE_BUILDER_H_

#include <string>
#include <vector>

#include "schema/schema.h"

namespace halhq::schema {

// Text widths shared by the tables.
inline constexpr int kFlagWidth = 1;       // "Y"/"N", status letters, "D"/"C"
inline constexpr int kCodeWidth = 10;      // CO, Branch, WH, TillNo, group and tax codes
inline constexpr int kTxTpWidth = 10;      // transaction types ("POSCSH", "DEBMSD")
inline constexpr int kAccountWidth = 20;   // debtor accounts, document and voucher numbers
inline constexpr int kStockWidth = 25;     // StockCode, LinkCode
inline constexpr int kDateWidth = 10;      // "yyyy/mm/dd"
inline constexpr int kTimeWidth = 8;       // "hh:mm:ss"
inline constexpr int kDateTimeWidth = 20;  // a date that may carry its time, a stamp in a long form
inline constexpr int kUserWidth = 20;      // user codes
inline constexpr int kMacIDWidth = 20;     // machine identifiers (MacID is cut to 20)
inline constexpr int kNameWidth = 50;      // names, addresses, short texts
inline constexpr int kDetailsWidth = 255;  // descriptions, remarks, references, messages

// prefix + first .. prefix + last, numbers zero-padded to `digits`:
// Numbered("Onhand", 1, 31, 2) gives Onhand01 .. Onhand31.
std::vector<std::string> Numbered(const std::string& prefix, int first, int last, int digits = 1);

// The eight ageing buckets: prefix + Curr, 030, 060, 090, 120, 150, 180, Over.
std::vector<std::string> AgeBuckets(const std::string& prefix);

class TableBuilder {
 public:
  TableBuilder(std::string name, Database db);

  TableBuilder& Text(const std::vector<std::string>& names, int width);
  TableBuilder& Memo(const std::vector<std::string>& names);  // unlimited text
  TableBuilder& Int(const std::vector<std::string>& names);
  TableBuilder& Money(const std::vector<std::string>& names);
  TableBuilder& Qty(const std::vector<std::string>& names);
  // DTODate, DTOTime, DTOUser (`user_width` characters), DTOMacID.
  TableBuilder& DtoStamp(int user_width = kUserWidth);
  TableBuilder& Index(std::vector<std::string> columns);
  // The table's unique natural key (Table::unique_key).
  TableBuilder& UniqueKey(std::vector<std::string> columns);

  Table Build() const { return table_; }

 private:
  TableBuilder& Add(const std::vector<std::string>& names, ColumnType type, int width);

  Table table_;
};

// The tables of each group, in creation order.
std::vector<Table> CommonTables();
std::vector<Table> CompanySysTables();
std::vector<Table> CompanyTriggerTables();
std::vector<Table> CompanyDebtorTables();
std::vector<Table> CompanyLedgerTables();
std::vector<Table> CompanyStockTables();
std::vector<Table> CompanyDocumentTables();
std::vector<Table> CompanyPosTables();
std::vector<Table> TillTables();

}  // namespace halhq::schema

#endif  // HALHQ_SCHEMA_TABLE_BUILDER_H_
