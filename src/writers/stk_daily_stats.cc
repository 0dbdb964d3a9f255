/*
 * Turns the counters of one day's row into a single update-or-insert statement. One static table
 * of column spellings and member pointers drives both halves: GenerateSQL converts each counter to
 * a literal once, in table order, and hands the same vector to SetList and Insert. The key
 * condition is also built once and serves both the existence test and the update. The checks come
 * first, and a failure returns before any text is built.
 */
#include "writers/stk_daily_stats.h"

#include <iterator>

#include "core/sql_text.h"
#include "writers/column_text.h"
#include "writers/insert_statement.h"
#include "writers/upsert_lock.h"

namespace halhq {
namespace {

// A text of this writer's table as it goes into the statement.
std::string Column(std::string_view column, std::string_view value,
                   size_t width = std::string_view::npos) {
  return ColumnText("STKDailyStats", column, value, width);
}

// One counter: the column the update sets, the column it adds to (spelled as
// the statement has always carried them), the insert's column and the property.
struct Counter {
  // The two update spellings carry their own brackets because SetList appends them as they stand.
  // The insert's name is bare, as it goes through InsertStatement, whose output has the brackets.
  const char* set_column;
  const char* added_column;
  const char* insert_column;
  // A pointer to member, so the constant table can name a property without an object; GenerateSQL
  // reads it with this->*c.value.
  double TStkDailyStats::*value;
};

// The position in this table is the link between a counter and its literal: amounts[i] belongs to
// kCounters[i]. An entry added here reaches the update and the insert together, and the order is
// also the insert's column order.
constexpr Counter kCounters[] = {
    {"[SaleQty]", "[SaleQty]", "SaleQty", &TStkDailyStats::SaleQty},
    {"[SaleCostex]", "[SaleCostEx]", "SaleCostex", &TStkDailyStats::SaleCostEx},
    {"[SaleExcl]", "[SaleExcl]", "SaleExcl", &TStkDailyStats::SaleExcl},
    {"[RebateExcl]", "[RebateExcl]", "RebateExcl", &TStkDailyStats::RebateExcl},
    {"[LinkQty]", "[LinkQty]", "LinkQty", &TStkDailyStats::LinkQty},
    {"[Onhand]", "[Onhand]", "Onhand", &TStkDailyStats::Onhand},
    {"[GRVQty]", "[GRVQty]", "GrvQty", &TStkDailyStats::GRVQty},
    {"[GRVlinkQty]", "[GRVLinkQty]", "GrvlinkQty", &TStkDailyStats::GRVLinkQty},
    {"[GRVTotalExcl]", "[GRVTotalExcl]", "GrvTotalExcl",
     &TStkDailyStats::GRVTotalExcl},
    {"[GRVRebAmnt]", "[GRVRebAmnt]", "GrvRebAmnt", &TStkDailyStats::GRVRebAmnt},
    {"[ReturnQty]", "[ReturnQTY]", "ReturnQty", &TStkDailyStats::ReturnQty},
    {"[ReturnCostEx]", "[ReturnCostEx]", "ReturnCostex",
     &TStkDailyStats::ReturnCostEx},
    {"[ReturnExcl]", "[ReturnExcl]", "ReturnExcl", &TStkDailyStats::ReturnExcl},
    {"[PromoQty]", "[PromoQty]", "PromoQty", &TStkDailyStats::PromoQty},
    {"[PromolinkQty]", "[PromoLinkQty]", "PromolinkQty",
     &TStkDailyStats::PromoLinkQty},
    {"[PromoCost]", "[PromoCost]", "PromoCost", &TStkDailyStats::PromoCost},
    {"[Promosale]", "[PromoSale]", "Promosale", &TStkDailyStats::PromoSale},
    {"[InterQty]", "[InterQty]", "InterQty", &TStkDailyStats::InterQty},
    {"[InterlinkQty]", "[InterlinkQty]", "InterlinkQty",
     &TStkDailyStats::InterLinkQty},
    {"[InterCost]", "[InterCost]", "InterCost", &TStkDailyStats::InterCost},
    {"[Intersale]", "[InterSale]", "Intersale", &TStkDailyStats::InterSale},
};

}  // namespace

// The private default constructor serves here because the public one asks for a connection. The
// assignment also replaces the error state and the statement, so take ReturnSQL before calling
// this.
void TStkDailyStats::Prepare() { *this = TStkDailyStats(); }

std::string TStkDailyStats::GenerateSQL() {
  error_.Reset();
  Validate();
  if (error_.Failed()) return error_.Result();
  // Each counter's literal is made once for the update and the insert.
  std::vector<std::string> amounts;
  amounts.reserve(std::size(kCounters));
  for (const Counter& c : kCounters) amounts.push_back(SqlNum(this->*c.value));
  std::string key = KeyCondition();
  // The pieces rely on each other's blanks: the key starts with " WHERE", so it can follow the
  // lock hint and also SetList, which ends without one, as in "[Units] = '1' WHERE CO = ...".
  return_sql_ = std::string("IF EXISTS ( SELECT RECID FROM STKDailyStats ") + kUpsertLock +
                key + " ) " + "UPDATE STKDailyStats SET " + SetList(amounts) + key + " ELSE " +
                Insert(amounts);
  return error_.Result();
}

// The order of the checks is part of the result, since a later failure replaces an earlier one: a
// blank CO together with DayNo 0 gives "5 - Day Number is Zero".
void TStkDailyStats::Validate() {
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
  if (IsBlank(StockCode)) error_.Fail("3", "Stock Code is Blank");
  if (Period == 0) error_.Fail("4", "Period Number is Zero");
  if (DayNo == 0) error_.Fail("5", "Day Number is Zero");
}

std::string TStkDailyStats::KeyCondition() const {
  return " WHERE CO = " + Column("CO", CO) + " AND Branch = " + Column("Branch", Branch) +
         " AND StockCode = " + Column("StockCode", StockCode) +
         " AND LinkCode = " + Column("LinkCode", LinkCode) +
         " AND Period = " + SqlInt(Period) + " AND DayNo = " + SqlInt(DayNo);
}

std::string TStkDailyStats::SetList(const std::vector<std::string>& amounts) const {
  std::string set;
  set.reserve(1024);
  // Counters of 0 are written too, as "+ '0'", so the list has the same columns on each call. The
  // comma after each counter needs no trimming because Units follows the loop.
  for (size_t i = 0; i < std::size(kCounters); ++i) {
    set.append(kCounters[i].set_column).append(" = ").append(kCounters[i].added_column);
    set.append(" + ").append(amounts[i]).append(",");
  }
  return set.append("[Units] = ").append(SqlInt(Units));
}

// Writes 28 columns: six of the key, the 21 counters and Units. With no row to add to, the
// movements themselves become the day's first totals.
std::string TStkDailyStats::Insert(const std::vector<std::string>& amounts) const {
  InsertStatement row("STKDailyStats");
  row.AddText("CO", CO);
  row.AddText("Branch", Branch);
  row.AddText("StockCode", StockCode);
  row.AddText("LinkCode", LinkCode);
  row.Add("Period", SqlInt(Period));
  row.Add("Dayno", SqlInt(DayNo));
  for (size_t i = 0; i < std::size(kCounters); ++i) row.Add(kCounters[i].insert_column, amounts[i]);
  row.Add("Units", SqlInt(Units));
  return row.Text();
}

}  // namespace halhq
