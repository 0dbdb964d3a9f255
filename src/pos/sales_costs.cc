#include "pos/sales_costs.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "context/parameters.h"
#include "context/unit_names.h"
#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/system_error.h"
#include "pos/sales_line.h"

namespace halhq {
namespace {

// What the refresh keeps of one line, and the sums it writes to the header.
struct RefreshedLine {
  double cost_excl = 0, cost_incl = 0, total_excl = 0, total_incl = 0;
  double profit = 0, reb_amnt = 0, reb_avg_amnt = 0;
};

struct HeaderSums {
  double cost_excl = 0, cost_incl = 0, profit = 0, rebate = 0;
};

bool RefreshesFromMaster(const std::string& stock_type) {
  return stock_type != "M" && stock_type != "X" && stock_type != "H";
}

// False when the item's master row cannot be read.
bool Refresh(Session& session, const ReadAhead& reads, const SalesLine& line, bool last_cost,
             RefreshedLine& out) {
  out.cost_excl = line.CostExcl;
  out.cost_incl = line.CostIncl;
  out.reb_amnt = line.RebAmnt;
  out.reb_avg_amnt = line.RebAvgAmnt;
  StockMasterCosts master;
  bool found = false;
  if (RefreshesFromMaster(line.StockType) &&
      !poscsh_Read_STKMaster(session, reads, line.StockCode, line.LinkCode, &master, &found)) {
    return false;
  }
  if (found) {
    out.cost_excl = last_cost ? master.LastCostExcl : master.AvgCostExcl;
    out.cost_incl = last_cost ? master.LastCostIncl : master.AvgCostIncl;
    out.reb_amnt = master.RebateLastExcl;
    out.reb_avg_amnt = master.RebateAvgExcl;
  }
  const int decimals = CostDecimals(line.SAPDocNo);
  out.total_excl = RoundDigits(decimals, line.Quantity * out.cost_excl);
  out.total_incl = RoundDigits(decimals, line.Quantity * out.cost_incl);
  out.profit = line.LineTotalExcl - out.total_excl;
  return true;
}

// The columns an UPDATE of the refresh sets, in its order, with their values
// as written (FloatToStr), each made once for the check and the statement.
using Assignments = std::vector<std::pair<const char*, std::string>>;

Assignments Written(std::initializer_list<std::pair<const char*, double>> values) {
  Assignments written;
  written.reserve(values.size());
  for (const auto& [column, value] : values) written.emplace_back(column, FloatToStr(value));
  return written;
}

Assignments LineAssignments(const RefreshedLine& r) {
  return Written({{"CostExcl", r.cost_excl},     {"CostIncl", r.cost_incl},
                  {"TotalCostExcl", r.total_excl}, {"TotalCostIncl", r.total_incl},
                  {"Profit", r.profit},           {"MANProfit", r.profit},
                  {"AVgCostExcl", r.cost_excl},   {"AvgCostIncl", r.cost_incl},
                  {"RebAmnt", r.reb_amnt},        {"RebAvgAmnt", r.reb_avg_amnt}});
}

Assignments HeaderAssignments(const HeaderSums& s) {
  return Written({{"TotalCostExcl", s.cost_excl},
                  {"TotalCostIncl", s.cost_incl},
                  {"Profit", s.profit},
                  {"TotalRebAmnt", s.rebate},
                  {"ManProfit", s.profit}});
}

std::string Update(const char* table, const Assignments& values, long long rec_id) {
  std::string set;
  for (const auto& [column, text] : values) {
    if (!set.empty()) set += ",";
    set.append(" ").append(column).append(" = ").append(QuotedStr(text));
  }
  return std::string("UPDATE ") + table + " SET " + set + " WHERE RecID = " +
         QuotedStr(IntToStr(rec_id));
}

// The refresh of a whole document, worked out but not written.
struct DocumentRefresh {
  std::vector<RefreshedLine> lines;
  HeaderSums sums;
};

// False when an item's master row cannot be read (message set).
bool WorkOut(Session& session, SalesDocument& doc, DocumentRefresh& out) {
  const bool last_cost = sld_GetParam(session, "CO", 3) == "L";
  for (const SalesLine& line : SalesLinesOf(doc)) {
    RefreshedLine refreshed;
    if (!Refresh(session, doc.reads, line, last_cost, refreshed)) {
      return false;
    }
    out.sums.cost_excl += refreshed.total_excl;
    out.sums.cost_incl += refreshed.total_incl;
    out.sums.profit += refreshed.profit;
    out.sums.rebate += refreshed.reb_amnt;
    out.lines.push_back(refreshed);
  }
  return true;
}

// The fields of one row that the refresh changes, as the database will hold
// them. A field that already holds the value as written is no change.
struct RowChanges {
  std::vector<std::pair<const char*, std::string>> fields;
  // A money column keeps four decimals on SQL Server: a value written with
  // more is stored rounded, so the text written is not what a read gives.
  bool held_exactly = true;
};

RowChanges ChangesOf(const db::ResultSet& rows, size_t row, const Assignments& values) {
  RowChanges changes;
  for (const auto& [column, text] : values) {
    const int at = rows.Require(column);
    if (!rows.IsNullAt(row, at) && FloatToStr(rows.DoubleAt(row, at)) == text) continue;
    const size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 4) changes.held_exactly = false;
    changes.fields.emplace_back(column, text);
  }
  return changes;
}

void Apply(db::ResultSet& rows, size_t row, const RowChanges& changes) {
  for (const auto& [column, text] : changes.fields) rows.SetField(row, column, text);
}

// The columns an item's STKMaster read gives.
const std::vector<std::string>& MasterColumns() {
  static const std::vector<std::string> columns = {
      "RecID",       "LastCostExcl",   "LastCostIncl", "AvgCostExcl",
      "AvgCostIncl", "RebateLastExcl", "RebateAvgExcl"};
  return columns;
}

// A read of the shared stock branch's STKMaster rows, giving MasterColumns
// and then `key_columns`; the caller adds which items.
std::string MasterRead(const Session& session, std::string_view key_columns) {
  static const std::string select = fmt::format("SELECT {}", fmt::join(MasterColumns(), ", "));
  return select + std::string(key_columns) + " FROM STKMaster WITH (NOLOCK) WHERE CO = " +
         QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(session.ctx.SHSTK);
}

}  // namespace

int CostDecimals(const std::string& sap_doc_no) {
  if (IsBlank(sap_doc_no) || sap_doc_no.size() < 4) return 3;
  const unsigned char fourth = static_cast<unsigned char>(sap_doc_no[3]);
  return std::isdigit(fourth) ? fourth - '0' : 3;
}

std::string StockMasterQuery(const Session& session, const std::string& stock_code,
                             const std::string& link_code) {
  return MasterRead(session, "") + " AND StockCode = " + QuotedStr(stock_code) +
         " AND LinkCode = " + QuotedStr(link_code);
}

KeyedReads StockMasterReads(const Session& session, const std::vector<StockItemKey>& items) {
  KeyedReads reads;
  reads.columns = MasterColumns();
  for (const StockItemKey& item : items) {
    reads.parts.push_back({StockMasterQuery(session, item.stock_code, item.link_code),
                           {item.stock_code, item.link_code}});
  }
  reads.sql = MasterRead(session, ", StockCode, LinkCode") + " AND StockCode IN (" +
              InList(reads, 0) + ")";
  return reads;
}

bool poscsh_Read_STKMaster(Session& session, const ReadAhead& reads,
                           const std::string& stock_code, const std::string& link_code,
                           StockMasterCosts* costs, bool* found) {
  *found = false;
  try {
    if (!session.db.halcyon) throw db::DbError("Not connected to the database");
    db::ResultSet own;
    const db::ResultSet& rs =
        reads.Query(*session.db.halcyon, StockMasterQuery(session, stock_code, link_code), &own);
    if (rs.Empty()) return true;
    *found = true;
    costs->LastCostExcl = rs.AsDouble(0, "LastCostExcl");
    costs->LastCostIncl = rs.AsDouble(0, "LastCostIncl");
    costs->AvgCostExcl = rs.AsDouble(0, "AvgCostExcl");
    costs->AvgCostIncl = rs.AsDouble(0, "AvgCostIncl");
    costs->RebateLastExcl = rs.AsDouble(0, "RebateLastExcl");
    costs->RebateAvgExcl = rs.AsDouble(0, "RebateAvgExcl");
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999", std::string("SQL Error on Table: STKMaster :-\r") + e.what(),
                    kHalcyonModule, "poscsh_Read_STKMaster");
    session.trig.ReturnMsg =
        std::string("[poscsh_Read_STKMaster] SQL Error on Table: STKMaster :-") + e.what();
    return false;
  }
}

bool poscsh_Update_Costs(Session& session, SalesDocument& doc) {
  ClearSQL(session.batch);
  DocumentRefresh refresh;
  if (!WorkOut(session, doc, refresh)) return false;
  for (size_t row = 0; row < refresh.lines.size(); ++row) {
    AddSQL(session.batch,
           Update("DOCDetails", LineAssignments(refresh.lines[row]), doc.lines.AsInt(row, "RecID")),
           "");
  }
  AddSQL(session.batch, Update("DOCHeader", HeaderAssignments(refresh.sums), doc.HeaderRecID), "");
  if (!hal_ExecSQL(session, 1)) {
    session.trig.ReturnMsg =
        "[poscsh_Update_Costs] SQL Error Updating Costs : " + session.ErrorText;
    return false;
  }
  // What was read ahead is older than the rows just written.
  doc.reads.Clear();
  doc.CostRefreshSQL.clear();
  return poscsh_Read_DOCHeader(session, doc) && poscsh_Read_DOCDetails(session, doc);
}

bool poscsh_Refresh_Costs(Session& session, SalesDocument& doc) {
  DocumentRefresh refresh;
  if (!WorkOut(session, doc, refresh)) return false;
  std::vector<std::string> statements;
  std::vector<RowChanges> line_changes;
  for (size_t row = 0; row < refresh.lines.size(); ++row) {
    const Assignments values = LineAssignments(refresh.lines[row]);
    line_changes.push_back(ChangesOf(doc.lines, row, values));
    if (!line_changes.back().held_exactly) return poscsh_Update_Costs(session, doc);
    if (line_changes.back().fields.empty()) continue;
    statements.push_back(Update("DOCDetails", values, doc.lines.AsInt(row, "RecID")));
  }
  const Assignments header_values = HeaderAssignments(refresh.sums);
  const RowChanges header_changes = ChangesOf(doc.header, 0, header_values);
  if (!header_changes.held_exactly) return poscsh_Update_Costs(session, doc);
  if (!header_changes.fields.empty()) {
    statements.push_back(Update("DOCHeader", header_values, doc.HeaderRecID));
  }
  for (size_t row = 0; row < line_changes.size(); ++row) {
    if (line_changes[row].fields.empty()) continue;
    Apply(doc.lines, row, line_changes[row]);
    doc.line_values.clear();  // converted again, from the changed rows
  }
  Apply(doc.header, 0, header_changes);
  doc.TotalCostExcl = doc.header.AsDouble(0, "TotalCostExcl");
  doc.TotalCostIncl = doc.header.AsDouble(0, "TotalCostIncl");
  doc.CostRefreshSQL = std::move(statements);
  return true;
}

void poscsh_Write_Refreshed_Costs(Session& session, SalesDocument& doc) {
  std::vector<std::string> statements = std::move(doc.CostRefreshSQL);
  doc.CostRefreshSQL.clear();
  // A claim another server holds now is left alone; a database that stayed
  // away would only be waited for again.
  if (statements.empty() || session.trig.ClaimLost || session.db.faults.unreachable) return;
  ClearSQL(session.batch);
  for (const std::string& statement : statements) AddSQL(session.batch, statement, "");
  hal_ExecSQL(session, 1);  // a refused write is reported by the executor
}

}  // namespace halhq
