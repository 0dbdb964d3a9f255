// The ledgers' own balances: general-ledger traces and debtor balance rows.
#include "core/sql_text.h"
#include "reconcile/checks.h"

namespace halhq::reconcile {
namespace {

std::string Scope(const StoreDay& d, const std::string& alias, const std::string& branch) {
  return alias + ".[CO] = " + QuotedStr(d.co) + " AND " + alias + ".[Branch] = " +
         QuotedStr(branch);
}

std::string BalanceRowsOf(const StoreDay& d, const std::string& what) {
  return "(SELECT " + what + " FROM DEBBalance b WITH (NOLOCK) WHERE " + Scope(d, "b", d.shdeb) +
         " AND b.[Account] = k.[Account] AND b.[AP] = k.[AP])";
}

std::string BalancesQuery(const StoreDay& d) {
  return "SELECT k.[Account], k.[AP], (SELECT SUM(CASE WHEN x.[DrCr] = 'D' THEN x.[Amount] "
         "ELSE -x.[Amount] END) FROM DEBTxan x WITH (NOLOCK) WHERE " +
         Scope(d, "x", d.shdeb) + " AND x.[Account] = k.[Account] AND x.[AP] <= k.[AP]) AS Expected, " +
         BalanceRowsOf(d, "SUM(b.[DCurr] + b.[D030] + b.[D060] + b.[D090] + b.[D120] + b.[D150] + "
                          "b.[D180] + b.[DOver])") +
         " AS Found, " + BalanceRowsOf(d, "COUNT(*)") +
         " AS BalanceRows FROM (SELECT DISTINCT t.[Account], t.[AP] FROM DEBTxan t WITH (NOLOCK) "
         "WHERE " + Scope(d, "t", d.shdeb) + " AND t.[SourceBranch] = " + QuotedStr(d.branch) +
         " AND t.[TranDate] = " + QuotedStr(d.date) + ") k ORDER BY k.[Account], k.[AP]";
}

double Amount(const db::ResultSet& rs, size_t r, const char* column) {
  return rs.IsNull(r, column) ? 0 : rs.AsDouble(r, column);
}

}  // namespace

void CheckGlTraces(db::Connection& conn, const StoreDay& day, CheckResult& result) {
  db::ResultSet rs = conn.Query(
      "SELECT [GLTrace], MIN([TxTp]) AS TxTp, MIN([DocNo]) AS DocNo, "
      "SUM(COALESCE([Debit], 0)) AS Debits, SUM(COALESCE([Credit], 0)) AS Credits "
      "FROM GLGAccTxans WITH (NOLOCK) WHERE [CO] = " +
      QuotedStr(day.co) + " AND [SourceBranch] = " + QuotedStr(day.branch) +
      " AND [TranDate] = " + QuotedStr(day.date) +
      " GROUP BY [GLTrace] HAVING ABS(SUM(COALESCE([Debit], 0)) - SUM(COALESCE([Credit], 0))) >= " +
      FloatToStr(kMoneyTolerance) + " ORDER BY [GLTrace]");
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    Difference d;
    d.problem = "debits and credits differ";
    d.trace = rs.AsString(r, "GLTrace");
    d.tx_tp = rs.AsString(r, "TxTp");
    d.doc_no = rs.AsString(r, "DocNo");
    d.expected = rs.AsDouble(r, "Debits");
    d.found = rs.AsDouble(r, "Credits");
    result.rows.push_back(d);
  }
}

void CheckDebtorBalances(db::Connection& conn, const StoreDay& day, CheckResult& result) {
  db::ResultSet rs = conn.Query(BalancesQuery(day));
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    const double expected = Amount(rs, r, "Expected");
    const double found = Amount(rs, r, "Found");
    const long long rows = rs.AsInt(r, "BalanceRows");
    Difference d;
    if (rows > 1) {
      d.problem = "balance row " + IntToStr(rows) + " times";
    } else if (!MoneyDiffers(expected, found)) {
      continue;
    } else {
      d.problem = rows == 0 ? "balance row missing" : "balance differs";
    }
    d.account = rs.AsString(r, "Account");
    d.period = rs.AsString(r, "AP");
    d.expected = expected;
    d.found = found;
    result.rows.push_back(d);
  }
}

}  // namespace halhq::reconcile
