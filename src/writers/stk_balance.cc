#include "writers/stk_balance.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "core/sql_text.h"
#include "writers/column_text.h"
#include "writers/insert_statement.h"
#include "writers/upsert_lock.h"

namespace halhq {
namespace {

// A text of this writer's table as it goes into the statement.
std::string Column(std::string_view column, std::string_view value,
                   size_t width = std::string_view::npos) {
  return ColumnText("STKBalance", column, value, width);
}

constexpr int kDayColumns = 31;

}  // namespace

void TStkBalance::Prepare() { *this = TStkBalance(); }

std::string TStkBalance::GenerateSQL() {
  error_.Reset();
  Validate();
  if (error_.Failed()) return error_.Result();
  std::string key = KeyCondition();
  return_sql_ = std::string("IF EXISTS ( SELECT RECID FROM STKBalance ") + kUpsertLock + " " +
                key + " ) " + "UPDATE STKBalance SET " + SetList() + key + " ELSE " + Insert();
  return error_.Result();
}

void TStkBalance::Validate() {
  if (IsBlank(CO)) {
    error_.Fail("1", "Company Code is Blank");
  } else if (IsBlank(Branch)) {
    error_.Fail("2", "Branch Code is Blank");
  } else if (IsBlank(StockCode)) {
    error_.Fail("3", "Stock Code is Blank");
  } else if (IsBlank(WH)) {
    error_.Fail("4", "Warehouse Code is Blank");
  }
  if (error_.Failed()) return;
  if (IsBlank(DTODate)) error_.Fail("6", "Timestamp : DTODate is Blank");
  if (IsBlank(DTOTime)) error_.Fail("7", "Timestamp : DTOTime is Blank");
  if (IsBlank(DTOUser)) error_.Fail("8", "Timestamp : DTOUser is Blank");
  if (IsBlank(DTOMacID)) error_.Fail("9", "Timestamp : DTOMacID is Blank");
}

std::string TStkBalance::KeyCondition() const {
  return " WHERE [CO] = " + Column("CO", CO) + " AND [Branch] = " + Column("Branch", Branch) +
         " AND [StockCode] = " + Column("StockCode", StockCode) +
         " AND [WH] = " + Column("WH", WH);
}

std::string TStkBalance::SetList() const {
  struct Movement {
    const char* column;
    bool moved;
    std::string value;
  };
  const Movement movements[] = {
      {"[Onhand]", Onhand != 0, SqlNum(Onhand)},
      {"[SalesOrder]", SalesOrder != 0, SqlNum(SalesOrder)},
      {"[PurOrder]", PurOrder != 0, SqlNum(PurOrder)},
      {"[Laybye]", Laybye != 0, SqlNum(Laybye)},
      {"[Dispatch]", DispatchQty != 0, SqlNum(DispatchQty)},
      {"[Consignment]", Consignment != 0, SqlNum(Consignment)},
      {"[Unpacked]", UnPacked != 0, SqlNum(UnPacked)},
      {"[Intransit]", InTransit != 0, SqlNum(InTransit)},
      {"[Cases]", Cases != 0, SqlInt(Cases)},
      {"[Weight]", Weight != 0, SqlNum(Weight)},
      {"[SplitQty]", SplitQty != 0, SqlInt(SplitQty)},
  };
  const std::pair<const char*, const std::string*> texts[] = {
      {"BinLoc1", &BinLoc1}, {"BinLoc2", &BinLoc2},
      {"BinLoc3", &BinLoc3}, {"BinLoc4", &BinLoc4},
      {"BinLoc5", &BinLoc5}, {"LastInvoiceNo", &LastInvoiceNo},
  };

  std::vector<std::string> set;
  for (const Movement& m : movements) {
    if (m.moved) {
      set.push_back(std::string(m.column) + " = " + m.column + " + " + m.value);
    }
  }
  for (const auto& [column, text] : texts) {
    if (!IsBlank(*text)) {
      set.push_back("[" + std::string(column) + "] = " + Column(column, *text));
    }
  }
  if (LastCostExcl != 0) {
    set.push_back("[LastCostExcl] = " + SqlNum(LastCostExcl));
  }
  set.push_back("[DTODate] = " + Column("DTODate", DTODate));
  set.push_back("[DTOTime] = " + Column("DTOTime", DTOTime));
  set.push_back("[DTOUser] = " + Column("DTOUser", DTOUser));
  set.push_back("[DTOMacID] = " + Column("DTOMacID", DTOMacID));
  return fmt::format("{}", fmt::join(set, ","));
}

std::string TStkBalance::Insert() const {
  InsertStatement row("STKBalance");
  row.AddText("CO", CO);
  row.AddText("Branch", Branch);
  row.AddText("StockCode", StockCode);
  row.AddText("LinkCode", "");
  row.AddText("WH", WH);
  row.Add("Onhand", SqlNum(Onhand));
  row.Add("SalesOrder", SqlNum(SalesOrder));
  row.Add("PurOrder", SqlNum(PurOrder));
  row.Add("Laybye", SqlNum(Laybye));
  row.Add("Dispatch", SqlNum(DispatchQty));
  row.Add("Consignment", SqlNum(Consignment));
  row.Add("Unpacked", SqlNum(UnPacked));
  row.Add("Intransit", SqlNum(InTransit));
  row.AddText("LastSupplier", LastSupplier);
  row.Add("LastQuantity", SqlNum(LastQuantity));
  row.Add("LastCostExcl", SqlNum(LastCostExcl));
  row.AddText("LastInvoiceNo", LastInvoiceNo);
  row.Add("LastGRVNo", SqlInt(LastGRVNo));
  row.AddText("BinLoc1", BinLoc1);
  row.AddText("BinLoc2", BinLoc2);
  row.AddText("BinLoc3", BinLoc3);
  row.AddText("BinLoc4", BinLoc4);
  row.AddText("BinLoc5", BinLoc5);
  row.AddText("DTODate", DTODate);
  row.AddText("DTOTime", DTOTime);
  row.AddText("DTOUser", DTOUser);
  row.AddText("DTOMacID", DTOMacID);
  for (int day = 1; day <= kDayColumns; ++day) {
    row.Add("Onhand" + PadLeft(IntToStr(day), '0', 2), SqlInt(0));
  }
  row.Add("Damaged", SqlInt(0));
  row.Add("Cases", SqlInt(Cases));
  row.Add("Weight", SqlNum(Weight));
  row.Add("SplitQty", SqlInt(SplitQty));
  return row.Text();
}

}  // namespace halhq
