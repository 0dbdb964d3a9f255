/*
 * Collects a table description through chained calls: the typed methods append columns by way of
 * Add, so call order becomes column order in the DDL. Index and UniqueKey store names as given and
 * do not look them up among the columns.
 */
#include "schema/table_builder.h"

#include <fmt/format.h>

#include <utility>

namespace halhq::schema {

std::vector<std::string> Numbered(const std::string& prefix, int first, int last, int digits) {
  std::vector<std::string> names;
  // The inner braces take `digits` as a minimum width: 9 and 10 with two digits give 09 and 10,
  // and with one digit 10 stays whole. A `last` below `first` gives an empty list.
  for (int i = first; i <= last; ++i) names.push_back(fmt::format("{}{:0{}}", prefix, i, digits));
  return names;
}

std::vector<std::string> AgeBuckets(const std::string& prefix) {
  std::vector<std::string> names = {prefix + "Curr"};
  for (const char* age : {"030", "060", "090", "120", "150", "180"}) names.push_back(prefix + age);
  names.push_back(prefix + "Over");
  return names;
}

TableBuilder::TableBuilder(std::string name, Database db) {
  table_.name = std::move(name);
  table_.db = db;
  // The trim triggers find their row by this column, so it must keep the name RecID.
  table_.columns.push_back({"RecID", ColumnType::kIdentity});
}

TableBuilder& TableBuilder::Add(const std::vector<std::string>& names, ColumnType type, int width) {
  for (const std::string& name : names) table_.columns.push_back({name, type, width});
  return *this;
}

TableBuilder& TableBuilder::Text(const std::vector<std::string>& names, int width) {
  return Add(names, ColumnType::kText, width);
}

TableBuilder& TableBuilder::Memo(const std::vector<std::string>& names) {
  return Add(names, ColumnType::kText, kMaxWidth);
}

TableBuilder& TableBuilder::Int(const std::vector<std::string>& names) {
  return Add(names, ColumnType::kInt, 0);
}

TableBuilder& TableBuilder::Money(const std::vector<std::string>& names) {
  return Add(names, ColumnType::kMoney, 0);
}

TableBuilder& TableBuilder::Qty(const std::vector<std::string>& names) {
  return Add(names, ColumnType::kQty, 0);
}

TableBuilder& TableBuilder::DtoStamp(int user_width) {
  Text({"DTODate"}, kDateWidth);
  Text({"DTOTime"}, kTimeWidth);
  Text({"DTOUser"}, user_width);
  return Text({"DTOMacID"}, kMacIDWidth);
}

// Each call appends, and the position numbers the index in the DDL (IX_SYSAP_1, IX_SYSAP_2), so
// reordering calls renames indexes.
TableBuilder& TableBuilder::Index(std::vector<std::string> columns) {
  table_.indexes.push_back(std::move(columns));
  return *this;
}

// Unlike Index, a second call replaces the first key.
TableBuilder& TableBuilder::UniqueKey(std::vector<std::string> columns) {
  table_.unique_key = std::move(columns);
  return *this;
}

}  // namespace halhq::schema
