#include "pos/sales_costs.h"

#include <cctype>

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
bool Refresh(Session& session, const SalesLine& line, bool last_cost, RefreshedLine& out) {
  out.cost_excl = line.CostExcl;
  out.cost_incl = line.CostIncl;
  out.reb_amnt = line.RebAmnt;
  out.reb_avg_amnt = line.RebAvgAmnt;
  StockMasterCosts master;
  bool found = false;
  if (RefreshesFromMaster(line.StockType) &&
      !poscsh_Read_STKMaster(session, line.StockCode, line.LinkCode, &master, &found)) {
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

std::string Assign(const char* column, double value) {
  return std::string(" ") + column + " = " + QuotedStr(FloatToStr(value));
}

std::string LineUpdate(const SalesLine& line, const RefreshedLine& r) {
  return "UPDATE DOCDetails SET " + Assign("CostExcl", r.cost_excl) + "," +
         Assign("CostIncl", r.cost_incl) + "," + Assign("TotalCostExcl", r.total_excl) + "," +
         Assign("TotalCostIncl", r.total_incl) + "," + Assign("Profit", r.profit) + "," +
         Assign("MANProfit", r.profit) + "," + Assign("AVgCostExcl", r.cost_excl) + "," +
         Assign("AvgCostIncl", r.cost_incl) + "," + Assign("RebAmnt", r.reb_amnt) + "," +
         Assign("RebAvgAmnt", r.reb_avg_amnt) + " WHERE RecID = " +
         QuotedStr(IntToStr(line.RecID));
}

std::string HeaderUpdate(long long rec_id, const HeaderSums& s) {
  return "UPDATE DOCHeader SET " + Assign("TotalCostExcl", s.cost_excl) + "," +
         Assign("TotalCostIncl", s.cost_incl) + "," + Assign("Profit", s.profit) + "," +
         Assign("TotalRebAmnt", s.rebate) + "," + Assign("ManProfit", s.profit) +
         " WHERE RecID = " + QuotedStr(IntToStr(rec_id));
}

}  // namespace

int CostDecimals(const std::string& sap_doc_no) {
  if (IsBlank(sap_doc_no) || sap_doc_no.size() < 4) return 3;
  const unsigned char fourth = static_cast<unsigned char>(sap_doc_no[3]);
  return std::isdigit(fourth) ? fourth - '0' : 3;
}

bool poscsh_Read_STKMaster(Session& session, const std::string& stock_code,
                           const std::string& link_code, StockMasterCosts* costs, bool* found) {
  *found = false;
  try {
    const db::ResultSet rs = session.db.halcyon->Query(
        "SELECT LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl,  "
        " RebateLastExcl, RebateAvgExcl "
        " FROM STKMaster WITH (NOLOCK) "
        " WHERE CO = " +
        QuotedStr(session.ctx.CO) + " AND Branch = " + QuotedStr(session.ctx.SHSTK) +
        " AND StockCode = " + QuotedStr(stock_code) + " AND LinkCode = " + QuotedStr(link_code));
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
  const bool last_cost = sld_GetParam(session, "CO", 3) == "L";
  HeaderSums sums;
  ClearSQL(session.batch);
  for (size_t row = 0; row < doc.lines.RecordCount(); ++row) {
    const SalesLine line = SalesLineAt(doc.lines, row);
    RefreshedLine refreshed;
    if (!Refresh(session, line, last_cost, refreshed)) {
      ClearSQL(session.batch);
      return false;
    }
    sums.cost_excl += refreshed.total_excl;
    sums.cost_incl += refreshed.total_incl;
    sums.profit += refreshed.profit;
    sums.rebate += refreshed.reb_amnt;
    AddSQL(session.batch, LineUpdate(line, refreshed), "");
  }
  AddSQL(session.batch, HeaderUpdate(doc.HeaderRecID, sums), "");
  if (!hal_ExecSQL(session, 1)) {
    session.trig.ReturnMsg =
        "[poscsh_Update_Costs] SQL Error Updating Costs : " + session.ErrorText;
    return false;
  }
  return poscsh_Read_DOCHeader(session, doc) && poscsh_Read_DOCDetails(session, doc);
}

}  // namespace halhq
