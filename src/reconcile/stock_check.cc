// Stock lines against stock movements, in one grouped query: every line of a
// posted document adds its quantity to "Expected" (a kit line its
// components' quantities, through the kit's bill of materials), every
// movement of the document its quantity to "Found"; only the items whose two
// sums differ come back.
#include "core/sql_text.h"
#include "reconcile/checks.h"

namespace halhq::reconcile {
namespace {

// The day's documents the debtors' ledger shows posted, with the direction
// of their stock movements.
std::string PostedDocuments(const StoreDay& d) {
  return "(SELECT h.[CO], h.[TxTp], h.[DocNo], " + CounterDirection("h") +
         " AS Counter FROM DOCHeader h WITH (NOLOCK) WHERE " + DayDocuments(d, "h") +
         " AND EXISTS (SELECT 1 FROM DEBTxan x WITH (NOLOCK) WHERE " + DebtorRowsOf(d, "h") +
         " AND x.[TxTp] = h.[TxTp])) p";
}

std::string LinesOf(const StoreDay& d) {
  return " JOIN DOCDetails l WITH (NOLOCK) ON l.[CO] = p.[CO] AND l.[SourceBranch] = " +
         QuotedStr(d.branch) + " AND l.[TxTp] = p.[TxTp] AND l.[DocNo] = p.[DocNo]";
}

// Lines of stock types that move their own stock; split items settle apart.
std::string LineQuantities(const StoreDay& d) {
  return "SELECT p.[TxTp], p.[DocNo], COALESCE(l.[StockCode], '') AS StockCode, "
         "COALESCE(l.[LinkCode], '') AS LinkCode, l.[Quantity] AS Expected, 0 AS Found FROM " +
         PostedDocuments(d) + LinesOf(d) +
         " WHERE COALESCE(l.[StockCode], '') <> '' AND COALESCE(l.[StockType], '') NOT IN "
         "('H', 'K', 'X', 'M', 'S') AND COALESCE(l.[SplitCode], 0) < 1";
}

std::string KitComponentQuantities(const StoreDay& d) {
  return "SELECT p.[TxTp], p.[DocNo], COALESCE(k.[KitStockCode], '') AS StockCode, "
         "COALESCE(k.[KitLinkCode], '') AS LinkCode, k.[KitQty] * l.[Quantity] AS Expected, "
         "0 AS Found FROM " +
         PostedDocuments(d) + LinesOf(d) +
         " JOIN STKKitMaster k WITH (NOLOCK) ON k.[CO] = p.[CO] AND k.[Branch] = " +
         QuotedStr(d.shstk) + " AND k.[StockCode] = l.[StockCode] WHERE l.[StockType] = 'K'";
}

std::string MovementQuantities(const StoreDay& d) {
  return "SELECT p.[TxTp], p.[DocNo], COALESCE(s.[StockCode], '') AS StockCode, "
         "COALESCE(s.[LinkCode], '') AS LinkCode, 0 AS Expected, "
         "CASE WHEN s.[DrCr] = p.[Counter] THEN s.[Qty] ELSE -s.[Qty] END AS Found FROM " +
         PostedDocuments(d) +
         " JOIN STKTxan s WITH (NOLOCK) ON s.[CO] = p.[CO] AND s.[Branch] = " + QuotedStr(d.shstk) +
         " AND s.[TxTp] = p.[TxTp] AND s.[DocNo] = p.[DocNo]";
}

std::string StockQuery(const StoreDay& d) {
  return "SELECT m.[TxTp], m.[DocNo], m.[StockCode], m.[LinkCode], SUM(m.[Expected]) AS Expected, "
         "SUM(m.[Found]) AS Found FROM (" +
         LineQuantities(d) + " UNION ALL " + KitComponentQuantities(d) + " UNION ALL " +
         MovementQuantities(d) +
         ") m GROUP BY m.[TxTp], m.[DocNo], m.[StockCode], m.[LinkCode] "
         "HAVING ABS(SUM(m.[Expected]) - SUM(m.[Found])) >= " +
         FloatToStr(kQuantityTolerance) +
         " ORDER BY m.[TxTp], m.[DocNo], m.[StockCode], m.[LinkCode]";
}

}  // namespace

void CheckStockMovements(db::Connection& conn, const StoreDay& day, CheckResult& result) {
  db::ResultSet rs = conn.Query(StockQuery(day));
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    Difference d;
    d.tx_tp = rs.AsString(r, "TxTp");
    d.doc_no = rs.AsString(r, "DocNo");
    d.stock_code = rs.AsString(r, "StockCode");
    d.link_code = rs.AsString(r, "LinkCode");
    d.expected = rs.AsDouble(r, "Expected");
    d.found = rs.AsDouble(r, "Found");
    d.problem = *d.found == 0 ? "movement missing" : "movement quantity differs";
    result.rows.push_back(d);
  }
}

}  // namespace halhq::reconcile
