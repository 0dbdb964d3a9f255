// The day's sales documents, read once with their trigger and their debtor
// rows counted, feed two checks.
#include "core/sql_text.h"
#include "reconcile/checks.h"

namespace halhq::reconcile {
namespace {

// Triggers of the store's sales documents, one row per document.
std::string TriggersPerDocument(const StoreDay& d) {
  // Grouping leaves at most one row per document, so the join in DocumentsQuery cannot repeat a
  // header. A document with triggers of status '9' and '3' gets Triggers 2 and Done 1.
  return "SELECT [TxTp], [DocNo], COUNT(*) AS Triggers, "
         "MAX(CASE WHEN [Status] = '9' THEN 1 ELSE 0 END) AS Done "
         "FROM SvrHQTrig WITH (NOLOCK) WHERE [CO] = " +
         QuotedStr(d.co) + " AND [Branch] = " + QuotedStr(d.branch) + " AND [TxTp] IN " +
         kSalesTypes + " GROUP BY [TxTp], [DocNo]";
}

// The result is a subquery tied to the header alias h, so it fits only into a query that has one.
// Counting and summing in subqueries keeps document rows and payment rows from multiplying each
// other, as joins would.
std::string DebtorRows(const StoreDay& d, const std::string& what, const std::string& types) {
  return "(SELECT " + what + " FROM DEBTxan x WITH (NOLOCK) WHERE " + DebtorRowsOf(d, "h") +
         " AND x.[TxTp] " + types + ")";
}

// The LEFT JOIN keeps documents that have no trigger; their count becomes 0, which CheckDocuments
// reports.
std::string DocumentsQuery(const StoreDay& d) {
  const std::string own = "= h.[TxTp]";
  const std::string payment = "IN ('POSPMC', 'POSPCR')";
  return "SELECT h.[TxTp], h.[DocNo], h.[Account], h.[TotalIncl], "
         "COALESCE(g.[Triggers], 0) AS Triggers, COALESCE(g.[Done], 0) AS Done, " +
         DebtorRows(d, "COUNT(*)", own) + " AS DocRows, " + DebtorRows(d, "SUM(x.[Amount])", own) +
         " AS DocAmount, " + DebtorRows(d, "COUNT(*)", payment) + " AS PayRows, " +
         DebtorRows(d, "SUM(x.[Amount])", payment) +
         " AS PayAmount FROM DOCHeader h WITH (NOLOCK) LEFT JOIN (" + TriggersPerDocument(d) +
         ") g ON g.[TxTp] = h.[TxTp] AND g.[DocNo] = h.[DocNo] WHERE " + DayDocuments(d, "h") +
         " ORDER BY h.[TxTp], h.[DocNo]";
}

// SUM over no rows gives NULL, which counts as 0 here.
double Amount(const db::ResultSet& rs, size_t r, const char* column) {
  return rs.IsNull(r, column) ? 0 : rs.AsDouble(r, column);
}

// A document's row of one kind ("document row", "payment row") must be
// there once, with the document's total.
void CheckRow(const Difference& document, const std::string& kind, long long rows, double found,
              double total, CheckResult& result) {
  // The count is tested before the amount: two rows of 100 for a total of 100 are reported as "2
  // times" with 200 found, one row of 90 as "amount differs".
  std::string problem;
  if (rows == 0) {
    problem = kind + " missing";
  } else if (rows > 1) {
    problem = kind + " " + IntToStr(rows) + " times";
  } else if (MoneyDiffers(found, total)) {
    problem = kind + " amount differs";
  } else {
    return;
  }
  Difference d = document;
  d.problem = problem;
  d.expected = total;
  d.found = found;
  result.rows.push_back(d);
}

}  // namespace

// The two results are filled independently: a document without a trigger whose debtor row exists
// is listed as "no trigger" and still has its rows checked.
void CheckDocuments(db::Connection& conn, const StoreDay& day, CheckResult& without_trigger,
                    CheckResult& debtor_rows) {
  db::ResultSet rs = conn.Query(DocumentsQuery(day));
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    Difference document;
    document.tx_tp = rs.AsString(r, "TxTp");
    document.doc_no = rs.AsString(r, "DocNo");
    document.account = rs.AsString(r, "Account");
    if (rs.AsInt(r, "Triggers") == 0) {
      Difference d = document;
      d.problem = "no trigger";
      without_trigger.rows.push_back(d);
    }
    const long long doc_rows = rs.AsInt(r, "DocRows");
    // Either sign of posting is enough to go on. A finished trigger with no document row therefore
    // passes this line and is reported as "document row missing".
    if (rs.AsInt(r, "Done") == 0 && doc_rows == 0) continue;  // not posted
    const double total = Amount(rs, r, "TotalIncl");
    CheckRow(document, "document row", doc_rows, Amount(rs, r, "DocAmount"), total, debtor_rows);
    // Only these two types are held to a payment row, and it must carry the full total.
    if (SameText(document.tx_tp, "POSCSH") || SameText(document.tx_tp, "POSCSR")) {
      CheckRow(document, "payment row", rs.AsInt(r, "PayRows"), Amount(rs, r, "PayAmount"), total,
               debtor_rows);
    }
  }
}

}  // namespace halhq::reconcile
