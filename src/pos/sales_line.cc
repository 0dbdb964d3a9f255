/*
 * Turns the DOCDetails rows held in doc.lines into typed SalesLine values and keeps them in
 * doc.line_values, so later callers get the same vector without a new conversion. SalesLinesOf
 * resolves the column names to indexes once per conversion, and LineAt then copies each row
 * through those indexes. The column enum and the name table work as one list: an enum value is the
 * position of its name.
 */
#include "pos/sales_line.h"

#include <array>

#include "pos/sales_document.h"

namespace halhq {
namespace {

// The columns a SalesLine is made of, in the order of kLineColumns.
enum LineColumn {
  // kLineColumnCount stays last because it sizes both arrays. A new column goes before it, with
  // its name at the same position in kLineColumns and its own assignment in LineAt.
  kRecID, kLineNo, kStockCode, kLinkCode, kStockType, kWH, kDrCr, kPromotion, kVATCode,
  kSupervisor, kSAPDocNo, kQuantity, kLinkQty, kUnits, kBaseLine, kPriceExcl, kPriceIncl,
  kLineTotalExcl, kLineTotalIncl, kLineVAT, kVATRate, kCostExcl, kCostIncl, kAvgCostExcl,
  kAvgCostIncl, kTotalCostExcl, kTotalCostIncl, kRebAmnt, kRebAvgAmnt, kOnhand, kSplitCode,
  kSplitQty, kSplitUnits, kSplitPriceExcl, kSplitPriceIncl, kLineColumnCount
};

constexpr std::array<const char*, kLineColumnCount> kLineColumns = {
    "RecID",         "LineNo",        "StockCode",     "LinkCode",       "StockType",
    "WH",            "DrCr",          "Promotion",     "VATCode",        "Supervisor",
    "SAPDocNo",      "Quantity",      "LinkQty",       "Units",          "BaseLine",
    "PriceExcl",     "PriceIncl",     "LineTotalExcl", "LineTotalIncl",  "LineVAT",
    "VATRate",       "CostExcl",      "CostIncl",      "AvgCostExcl",    "AvgCostIncl",
    "TotalCostExcl", "TotalCostIncl", "RebAmnt",       "RebAvgAmnt",     "Onhand",
    "SplitCode",     "SplitQty",      "SplitUnits",    "SplitPriceExcl", "SplitPriceIncl"};

// A name left out leaves a null pointer at the end of the array, which this catches; one name too
// many does not compile anyway. Two names swapped pass unnoticed and would load each other's
// values.
static_assert(kLineColumns.back() != nullptr, "every line column needs its name");

using ColumnIndexes = std::array<int, kLineColumnCount>;

// The indexes of the line columns in `lines`, found once for all its rows.
ColumnIndexes IndexesOf(const db::ResultSet& lines) {
  ColumnIndexes at{};
  // For 200 lines this makes 35 lookups by name instead of 7,000.
  for (size_t c = 0; c < kLineColumnCount; ++c) at[c] = lines.Require(kLineColumns[c]);
  return at;
}

SalesLine LineAt(const db::ResultSet& lines, const ColumnIndexes& at, size_t row) {
  auto text = [&](LineColumn c) { return lines.StringAt(row, at[c]); };
  auto number = [&](LineColumn c) { return lines.DoubleAt(row, at[c]); };
  auto whole = [&](LineColumn c) { return lines.IntAt(row, at[c]); };
  SalesLine line;
  line.RecID = whole(kRecID);
  line.LineNo = whole(kLineNo);
  line.StockCode = text(kStockCode);
  line.LinkCode = text(kLinkCode);
  line.StockType = text(kStockType);
  line.WH = text(kWH);
  line.DrCr = text(kDrCr);
  line.Promotion = text(kPromotion);
  line.VATCode = text(kVATCode);
  line.Supervisor = text(kSupervisor);
  line.SAPDocNo = text(kSAPDocNo);
  line.Quantity = number(kQuantity);
  line.LinkQty = number(kLinkQty);
  line.Units = static_cast<int>(whole(kUnits));
  line.BaseLine = whole(kBaseLine);
  line.PriceExcl = number(kPriceExcl);
  line.PriceIncl = number(kPriceIncl);
  line.LineTotalExcl = number(kLineTotalExcl);
  line.LineTotalIncl = number(kLineTotalIncl);
  line.LineVAT = number(kLineVAT);
  line.VATRate = number(kVATRate);
  line.CostExcl = number(kCostExcl);
  line.CostIncl = number(kCostIncl);
  line.AvgCostExcl = number(kAvgCostExcl);
  line.AvgCostIncl = number(kAvgCostIncl);
  line.TotalCostExcl = number(kTotalCostExcl);
  line.TotalCostIncl = number(kTotalCostIncl);
  line.RebAmnt = number(kRebAmnt);
  line.RebAvgAmnt = number(kRebAvgAmnt);
  line.Onhand = number(kOnhand);
  line.SplitCode = whole(kSplitCode);
  line.SplitQty = whole(kSplitQty);
  line.SplitUnits = whole(kSplitUnits);
  line.SplitPriceExcl = number(kSplitPriceExcl);
  line.SplitPriceIncl = number(kSplitPriceIncl);
  return line;
}

}  // namespace

const std::vector<SalesLine>& SalesLinesOf(SalesDocument& doc) {
  // Only the counts are compared: with 3 rows and an empty vector the loop runs, and the next call
  // finds 3 and 3 and skips it. A document without lines matches at 0. New rows of the same count
  // look converted already, so code that replaces doc.lines must clear line_values first.
  if (doc.line_values.size() != doc.lines.RecordCount()) {
    doc.line_values.clear();
    doc.line_values.reserve(doc.lines.RecordCount());
    const ColumnIndexes at = IndexesOf(doc.lines);
    for (size_t row = 0; row < doc.lines.RecordCount(); ++row) {
      doc.line_values.push_back(LineAt(doc.lines, at, row));
    }
  }
  return doc.line_values;
}

}  // namespace halhq
