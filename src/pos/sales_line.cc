#include "pos/sales_line.h"

#include "pos/sales_document.h"

namespace halhq {

SalesLine SalesLineAt(const db::ResultSet& lines, size_t row) {
  auto text = [&](const char* column) { return lines.AsString(row, column); };
  auto number = [&](const char* column) { return lines.AsDouble(row, column); };
  auto whole = [&](const char* column) { return lines.AsInt(row, column); };
  SalesLine line;
  line.RecID = whole("RecID");
  line.LineNo = whole("LineNo");
  line.StockCode = text("StockCode");
  line.LinkCode = text("LinkCode");
  line.StockType = text("StockType");
  line.WH = text("WH");
  line.DrCr = text("DrCr");
  line.Promotion = text("Promotion");
  line.VATCode = text("VATCode");
  line.Supervisor = text("Supervisor");
  line.SAPDocNo = text("SAPDocNo");
  line.Quantity = number("Quantity");
  line.LinkQty = number("LinkQty");
  line.Units = static_cast<int>(whole("Units"));
  line.BaseLine = whole("BaseLine");
  line.PriceExcl = number("PriceExcl");
  line.PriceIncl = number("PriceIncl");
  line.LineTotalExcl = number("LineTotalExcl");
  line.LineTotalIncl = number("LineTotalIncl");
  line.LineVAT = number("LineVAT");
  line.VATRate = number("VATRate");
  line.CostExcl = number("CostExcl");
  line.CostIncl = number("CostIncl");
  line.AvgCostExcl = number("AvgCostExcl");
  line.AvgCostIncl = number("AvgCostIncl");
  line.TotalCostExcl = number("TotalCostExcl");
  line.TotalCostIncl = number("TotalCostIncl");
  line.RebAmnt = number("RebAmnt");
  line.RebAvgAmnt = number("RebAvgAmnt");
  line.Onhand = number("Onhand");
  line.SplitCode = whole("SplitCode");
  line.SplitQty = whole("SplitQty");
  line.SplitUnits = whole("SplitUnits");
  line.SplitPriceExcl = number("SplitPriceExcl");
  line.SplitPriceIncl = number("SplitPriceIncl");
  return line;
}

const std::vector<SalesLine>& SalesLinesOf(SalesDocument& doc) {
  if (doc.line_values.size() != doc.lines.RecordCount()) {
    doc.line_values.clear();
    doc.line_values.reserve(doc.lines.RecordCount());
    for (size_t row = 0; row < doc.lines.RecordCount(); ++row) {
      doc.line_values.push_back(SalesLineAt(doc.lines, row));
    }
  }
  return doc.line_values;
}

}  // namespace halhq
