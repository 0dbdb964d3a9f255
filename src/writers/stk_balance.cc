#include "writers/stk_balance.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

#include "core/sql_text.h"
#include "writers/insert_statement.h"

namespace halhq {
namespace {

constexpr int kDayColumns = 31;

}  // namespace

void TStkBalance::Prepare() { *this = TStkBalance(); }

std::string TStkBalance::GenerateSQL() {
  error_.Reset();
  Validate();
  if (error_.Failed()) return error_.Result();
  std::string key = KeyCondition();
  return_sql_ = "IF EXISTS ( SELECT RECID FROM STKBalance WITH (NOLOCK) " +
                key + " ) " + "UPDATE STKBalance SET " + SetList() + key +
                " ELSE " + Insert();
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
  return " WHERE [CO] = " + SqlText(CO) + " AND [Branch] = " + SqlText(Branch) +
         " AND [StockCode] = " + SqlText(StockCode) +
         " AND [WH] = " + SqlText(WH);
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
      {"[BinLoc1]", &BinLoc1}, {"[BinLoc2]", &BinLoc2},
      {"[BinLoc3]", &BinLoc3}, {"[BinLoc4]", &BinLoc4},
      {"[BinLoc5]", &BinLoc5}, {"[LastInvoiceNo]", &LastInvoiceNo},
  };

  std::vector<std::string> set;
  for (const Movement& m : movements) {
    if (m.moved) {
      set.push_back(std::string(m.column) + " = " + m.column + " + " + m.value);
    }
  }
  for (const auto& [column, text] : texts) {
    if (!IsBlank(*text)) {
      set.push_back(std::string(column) + " = " + SqlText(*text));
    }
  }
  if (LastCostExcl != 0) {
    set.push_back("[LastCostExcl] = " + SqlNum(LastCostExcl));
  }
  set.push_back("[DTODate] = " + SqlText(DTODate));
  set.push_back("[DTOTime] = " + SqlText(DTOTime));
  set.push_back("[DTOUser] = " + SqlText(DTOUser));
  set.push_back("[DTOMacID] = " + SqlText(DTOMacID));
  return fmt::format("{}", fmt::join(set, ","));
}

std::string TStkBalance::Insert() const {
  InsertStatement row("STKBalance");
  row.Add("CO", SqlText(CO));
  row.Add("Branch", SqlText(Branch));
  row.Add("StockCode", SqlText(StockCode));
  row.Add("LinkCode", SqlText(""));
  row.Add("WH", SqlText(WH));
  row.Add("Onhand", SqlNum(Onhand));
  row.Add("SalesOrder", SqlNum(SalesOrder));
  row.Add("PurOrder", SqlNum(PurOrder));
  row.Add("Laybye", SqlNum(Laybye));
  row.Add("Dispatch", SqlNum(DispatchQty));
  row.Add("Consignment", SqlNum(Consignment));
  row.Add("Unpacked", SqlNum(UnPacked));
  row.Add("Intransit", SqlNum(InTransit));
  row.Add("LastSupplier", SqlText(LastSupplier));
  row.Add("LastQuantity", SqlNum(LastQuantity));
  row.Add("LastCostExcl", SqlNum(LastCostExcl));
  row.Add("LastInvoiceNo", SqlText(LastInvoiceNo));
  row.Add("LastGRVNo", SqlInt(LastGRVNo));
  row.Add("BinLoc1", SqlText(BinLoc1));
  row.Add("BinLoc2", SqlText(BinLoc2));
  row.Add("BinLoc3", SqlText(BinLoc3));
  row.Add("BinLoc4", SqlText(BinLoc4));
  row.Add("BinLoc5", SqlText(BinLoc5));
  row.Add("DTODate", SqlText(DTODate));
  row.Add("DTOTime", SqlText(DTOTime));
  row.Add("DTOUser", SqlText(DTOUser));
  row.Add("DTOMacID", SqlText(DTOMacID));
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
