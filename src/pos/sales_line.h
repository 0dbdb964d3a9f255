// One DOCDetails line of a sales document as the stock side reads it: the
// columns the cost refresh, the work tables and the kit explosion use, taken
// from the document's lines as read (SalesDocument::lines, converted by
// SalesLinesOf in pos/sales_document.h).
//
//   for (const SalesLine& line : SalesLinesOf(doc))
//     if (line.StockType == "K") ...
#ifndef HALHQ_POS_SALES_LINE_H_
#define HALHQ_POS_SALES_LINE_H_

#include <string>

namespace halhq {

struct SalesLine {
  long long RecID = 0;
  long long LineNo = 0;
  std::string StockCode, LinkCode, StockType, WH, DrCr, Promotion;
  std::string VATCode, Supervisor, SAPDocNo;
  double Quantity = 0, LinkQty = 0;
  int Units = 0;
  long long BaseLine = 0;
  double PriceExcl = 0, PriceIncl = 0;
  double LineTotalExcl = 0, LineTotalIncl = 0, LineVAT = 0, VATRate = 0;
  double CostExcl = 0, CostIncl = 0, AvgCostExcl = 0, AvgCostIncl = 0;
  double TotalCostExcl = 0, TotalCostIncl = 0, RebAmnt = 0, RebAvgAmnt = 0;
  double Onhand = 0;
  long long SplitCode = 0, SplitQty = 0, SplitUnits = 0;
  double SplitPriceExcl = 0, SplitPriceIncl = 0;
};

}  // namespace halhq

#endif  // HALHQ_POS_SALES_LINE_H_
