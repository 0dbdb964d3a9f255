/*
 * Builds one statement that updates the STKBalance row of a company, branch, stock code and
 * warehouse, or inserts it when there is none. GenerateSQL validates first, then joins
 * KeyCondition, SetList and Insert into the text; nothing is executed here. The quantities are
 * movements: the update adds them to the stored figures, while the insert writes them as the first
 * figures of the new row.
 */
#include "writers/stk_balance.h"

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

// The insert's day columns, Onhand01 to Onhand31, each written as zero.
const std::vector<std::string>& DayColumns() {
  // Built on the first call and shared by every later insert.
  static const std::vector<std::string> columns = [] {
    std::vector<std::string> names;
    for (int day = 1; day <= 31; ++day) names.push_back("Onhand" + PadLeft(IntToStr(day), '0', 2));
    return names;
  }();
  return columns;
}

}  // namespace

// Assigning a fresh object resets the result and the built text along with the properties.
void TStkBalance::Prepare() { *this = TStkBalance(); }

std::string TStkBalance::GenerateSQL() {
  error_.Reset();
  Validate();
  if (error_.Failed()) return error_.Result();
  std::string key = KeyCondition();
  // The same key serves the existence test and the UPDATE, so both address the same row. It starts
  // with a blank and WHERE, which lets it follow SetList directly.
  return_sql_ = std::string("IF EXISTS ( SELECT RECID FROM STKBalance ") + kUpsertLock + " " +
                key + " ) " + "UPDATE STKBalance SET " + SetList() + key + " ELSE " + Insert();
  return error_.Result();
}

// The key checks stop at the first blank one. The four stamp checks run only when the key is
// complete, and they all run.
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

// The codes are cut to their column widths here just as AddText cuts them in Insert, so an
// overlong code still finds the row it was inserted under.
std::string TStkBalance::KeyCondition() const {
  return " WHERE [CO] = " + Column("CO", CO) + " AND [Branch] = " + Column("Branch", Branch) +
         " AND [StockCode] = " + Column("StockCode", StockCode) +
         " AND [WH] = " + Column("WH", WH);
}

std::string TStkBalance::SetList() const {
  // The quantities moved; a count's literal is an integer's.
  struct Movement {
    // Already in brackets, because the name is written on both sides of the assignment; the text
    // columns below stay bare for the width lookup.
    const char* column;
    double value;
    bool count;
  };
  const Movement movements[] = {
      {"[Onhand]", Onhand, false},
      {"[SalesOrder]", SalesOrder, false},
      {"[PurOrder]", PurOrder, false},
      {"[Laybye]", Laybye, false},
      {"[Dispatch]", DispatchQty, false},
      {"[Consignment]", Consignment, false},
      {"[Unpacked]", UnPacked, false},
      {"[Intransit]", InTransit, false},
      {"[Cases]", static_cast<double>(Cases), true},
      {"[Weight]", Weight, false},
      {"[SplitQty]", static_cast<double>(SplitQty), true},
  };
  const std::pair<const char*, const std::string*> texts[] = {
      {"BinLoc1", &BinLoc1}, {"BinLoc2", &BinLoc2},
      {"BinLoc3", &BinLoc3}, {"BinLoc4", &BinLoc4},
      {"BinLoc5", &BinLoc5}, {"LastInvoiceNo", &LastInvoiceNo},
  };

  std::string set;
  set.reserve(256);
  auto assign = [&set](std::string_view column, std::string_view literal) {
    if (!set.empty()) set += ',';
    set.append(column).append(" = ").append(literal);
  };
  for (const Movement& m : movements) {
    // No movement leaves the column out of the update, so its stored figure is untouched.
    if (m.value == 0) continue;
    const std::string value =
        m.count ? SqlInt(static_cast<long long>(m.value)) : SqlNum(m.value);
    // Added to the stored figure by the database itself, so no earlier read is needed. An Onhand
    // of -2 gives [Onhand] = [Onhand] + -2.
    assign(m.column, std::string(m.column) + " + " + value);
  }
  for (const auto& [column, text] : texts) {
    // A blank text keeps what the row holds, so an update cannot clear a bin location.
    if (!IsBlank(*text)) assign("[" + std::string(column) + "]", Column(column, *text));
  }
  // The cost replaces the stored one instead of adding to it; zero means keep the old cost.
  if (LastCostExcl != 0) assign("[LastCostExcl]", SqlNum(LastCostExcl));
  // The stamp is assigned unconditionally, so the list is never empty and the UPDATE stays valid
  // when nothing else is set.
  assign("[DTODate]", Column("DTODate", DTODate));
  assign("[DTOTime]", Column("DTOTime", DTOTime));
  assign("[DTOUser]", Column("DTOUser", DTOUser));
  assign("[DTOMacID]", Column("DTOMacID", DTOMacID));
  return set;
}

// Unlike SetList, this writes zeros and blanks too, giving a new row a value in each column listed
// here.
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
  const std::string zero = SqlInt(0);
  for (const std::string& day : DayColumns()) row.Add(day, zero);
  row.Add("Damaged", zero);
  row.Add("Cases", SqlInt(Cases));
  row.Add("Weight", SqlNum(Weight));
  row.Add("SplitQty", SqlInt(SplitQty));
  return row.Text();
}

}  // namespace halhq
