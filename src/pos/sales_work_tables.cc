// poscsh_Build_WorkTables: the document's lines gathered into the balance,
// movement and split work tables.
#include "context/parameters.h"
#include "core/sql_text.h"
#include "pos/sales_line.h"
#include "pos/sales_stock.h"

namespace halhq {
namespace {

// A line as it is gathered: turned when its flag is "Y", with its direction,
// promotion and rebate worked out.
struct GatheredLine {
  SalesLine line;
  std::string reversal = "N";
  std::string promotion;
  double rebate = 0;
};

// Works on a copy, because the caller still needs the recorded signs for the balances and the
// splits. With turning on, a line of Quantity -2, LineTotalExcl -20, RebAvgAmnt 0.5 and DrCr "D"
// comes out as 2, 20, a rebate of 1 and "C", with Reversal "Y".
GatheredLine Gather(const SalesLine& recorded, const std::string& header_dr_cr, bool turn_returns) {
  GatheredLine g;
  g.line = recorded;
  SalesLine& l = g.line;
  // The header's direction must be filled in before the turn below: a blank would turn into "D"
  // even on a "D" document, where a return has to be "C".
  if (IsBlank(l.DrCr)) l.DrCr = header_dr_cr;
  g.promotion = IsBlank(l.Promotion) ? "N" : l.Promotion;
  if (IsBlank(l.Supervisor)) l.Supervisor.clear();
  g.rebate = RoundDigits(2, l.RebAvgAmnt * l.Quantity);
  if (turn_returns && l.Quantity < 0) {
    g.reversal = "Y";
    l.Quantity = -l.Quantity;
    l.LinkQty = -l.LinkQty;
    l.LineTotalExcl = -l.LineTotalExcl;
    l.LineTotalIncl = -l.LineTotalIncl;
    l.LineVAT = -l.LineVAT;
    l.TotalCostExcl = -l.TotalCostExcl;
    l.TotalCostIncl = -l.TotalCostIncl;
    // The rebate turns with the other amounts of the line.
    g.rebate = -g.rebate;
    l.DrCr = l.DrCr == "D" ? "C" : "D";
  }
  return g;
}

// The balance quantity is the recorded LinkQty, so a turned line counts with
// its recorded negative sign.
void AddToBalances(StockWorkTables& work, const GatheredLine& g, double recorded_link_qty) {
  const SalesLine& l = g.line;
  for (StockBalanceRow& row : work.balances) {
    if (row.StockCode == l.StockCode && row.WH == l.WH) {
      row.Quantity += recorded_link_qty;
      return;
    }
  }
  // Only the quantity is summed over the lines; StockType and CostExcl stay those of the first
  // line for this item and warehouse.
  work.balances.push_back({l.StockCode, l.WH, recorded_link_qty, l.StockType, l.CostExcl});
}

StockMovementRow NewMovement(const GatheredLine& g) {
  const SalesLine& l = g.line;
  StockMovementRow row;
  row.StockCode = l.StockCode;
  row.LinkCode = l.LinkCode;
  row.WH = l.WH;
  row.Reversal = g.reversal;
  row.Units = l.Units;
  row.VATRate = l.VATRate;
  row.VATCode = l.VATCode;
  row.Supervisor = l.Supervisor;
  row.StockType = l.StockType;
  row.DrCr = l.DrCr;
  row.CostExcl = l.CostExcl;
  row.CostIncl = l.CostIncl;
  row.AvgCostExcl = l.AvgCostExcl;
  row.AvgCostIncl = l.AvgCostIncl;
  row.RebAmnt = l.RebAmnt;
  row.RebAvgAmnt = l.RebAvgAmnt;
  row.Onhand = l.Onhand;
  return row;
}

// The reversal flag is part of the key, so turned returns never net against sales. A sale of 3 and
// a return of -1 of one item give two rows, 3 and 1, when returns are turned, and one row of 2
// when they are not. Costs, prices and direction come from the first line of a row, the sums from
// all its lines.
void AddToMovements(StockWorkTables& work, const GatheredLine& g) {
  const SalesLine& l = g.line;
  StockMovementRow* row = nullptr;
  for (StockMovementRow& candidate : work.movements) {
    if (candidate.StockCode == l.StockCode && candidate.LinkCode == l.LinkCode &&
        candidate.WH == l.WH && candidate.Reversal == g.reversal) {
      row = &candidate;
      break;
    }
  }
  // The pointer goes into the vector and a later append may move the rows, so it is not kept
  // beyond this call.
  if (row == nullptr) row = &work.movements.emplace_back(NewMovement(g));
  row->Quantity += l.Quantity;
  row->LinkQty += l.LinkQty;
  row->Cost += l.TotalCostExcl;
  row->Sales += l.LineTotalExcl;
  row->Rebate += g.rebate;
  row->VAT += l.LineVAT;
  if (g.promotion != "N") row->PromoQty += l.Quantity;
}

void AddToSplits(StockWorkTables& work, const SalesLine& l) {
  const long long singles = l.SplitQty * l.SplitUnits;
  for (StockSplitRow& row : work.splits) {
    if (row.StockCode == l.StockCode && row.LinkCode == l.LinkCode) {
      row.SinglesSold += singles;
      return;
    }
  }
  // Prices, average costs and the singles per item are fixed by the first line; later lines with
  // the same codes add singles only.
  work.splits.push_back({l.StockCode, l.LinkCode, l.BaseLine, singles, l.SplitPriceExcl,
                         l.SplitPriceIncl, l.PriceExcl, l.PriceIncl, l.AvgCostExcl,
                         l.AvgCostIncl});
}

}  // namespace

// Clears the tables first, so building twice does not double the sums. Lines of StockType "H" or
// without a stock code leave no row. A line goes either to balances and movements or to splits,
// never to both.
void poscsh_Build_WorkTables(Session& session, SalesDocument& doc) {
  StockWorkTables& work = doc.work;
  work.Clear();
  const bool turn_returns = sld_GetParam(session, "BRANCH", 131) == "Y";
  for (const SalesLine& recorded : SalesLinesOf(doc)) {
    if (recorded.StockType == "H" || IsBlank(recorded.StockCode)) continue;
    const GatheredLine g = Gather(recorded, doc.DrCr, turn_returns);
    if (recorded.SplitCode < 1) {
      AddToBalances(work, g, recorded.LinkQty);
      AddToMovements(work, g);
    } else {
      // The split table takes the recorded line, so a returned split keeps its sign and lowers
      // SinglesSold.
      AddToSplits(work, recorded);
    }
  }
  // Averages wait until every line is in: sales of 100 over a quantity of 3 give 33.33.
  for (StockMovementRow& row : work.movements) {
    row.AvgPrice =
        row.Sales != 0 && row.Quantity != 0 ? RoundDigits(2, row.Sales / row.Quantity) : 0;
  }
}

}  // namespace halhq
