// The three in-memory work tables of a sales document's stock postings,
// gathered from its lines before anything is written:
//   - balances: one row per (StockCode, WH): the stock balance changes;
//   - movements: one row per (StockCode, LinkCode, WH, reversal flag): the
//     daily statistics and the stock movements; a row's position (from 0) is
//     its movement's LineNo;
//   - splits: one row per (StockCode, LinkCode) of lines that sell singles of
//     a split item; read by the split-item settlement of the document.
// Rows stand in the order of their first lines. Built when the stock
// postings start, emptied when the document's posting ends.
#ifndef HALHQ_POS_STOCK_WORK_TABLES_H_
#define HALHQ_POS_STOCK_WORK_TABLES_H_

#include <string>
#include <vector>

namespace halhq {

struct StockBalanceRow {
  std::string StockCode, WH;
  double Quantity = 0;  // sum of LinkQty as recorded
  std::string StockType;
  double CostExcl = 0;
};

struct StockMovementRow {
  std::string StockCode, LinkCode, WH;
  std::string Reversal = "N";  // "Y": lines turned from a negative quantity
  int Units = 0;
  double Quantity = 0, LinkQty = 0, Cost = 0, Sales = 0, PromoQty = 0;
  double Rebate = 0, VAT = 0;
  double AvgPrice = 0;  // Sales / Quantity to 2 decimals, 0 when either is 0
  double VATRate = 0;
  std::string VATCode, Supervisor, StockType, DrCr;
  double CostExcl = 0, CostIncl = 0, AvgCostExcl = 0, AvgCostIncl = 0;
  double RebAmnt = 0, RebAvgAmnt = 0, Onhand = 0;
};

struct StockSplitRow {
  std::string StockCode, LinkCode;
  long long SinglesPerItem = 0;  // BaseLine of the first line
  long long SinglesSold = 0;     // sum of SplitQty * SplitUnits
  double SinglePriceExcl = 0, SinglePriceIncl = 0;
  double ItemPriceExcl = 0, ItemPriceIncl = 0;
  double AvgCostExcl = 0, AvgCostIncl = 0;
};

struct StockWorkTables {
  std::vector<StockBalanceRow> balances;
  std::vector<StockMovementRow> movements;
  std::vector<StockSplitRow> splits;

  void Clear() {
    balances.clear();
    movements.clear();
    splits.clear();
  }
};

}  // namespace halhq

#endif  // HALHQ_POS_STOCK_WORK_TABLES_H_
