// The ledgers' own balances: general-ledger traces and debtor balance rows.
#include <map>
#include <utility>

#include "core/sql_text.h"
#include "reconcile/checks.h"

namespace halhq::reconcile {
namespace {

// The branch is passed apart from the store because debtor rows are kept under d.shdeb, while
// d.branch names the store they came from.
std::string Scope(const StoreDay& d, const std::string& alias, const std::string& branch) {
  return alias + ".[CO] = " + QuotedStr(d.co) + " AND " + alias +
         ".[Branch] = " + QuotedStr(branch);
}

// The accounts and periods of the store's debtor rows of the day.
std::string TouchedAccounts(const StoreDay& d) {
  // One row per account and period is needed: without the grouping, an account with three rows
  // that day would have its transactions summed three times by the join.
  return "(SELECT t.[Account], t.[AP] FROM DEBTxan t WITH (NOLOCK) WHERE " +
         Scope(d, "t", d.shdeb) + " AND t.[SourceBranch] = " + QuotedStr(d.branch) +
         " AND t.[TranDate] = " + QuotedStr(d.date) + " GROUP BY t.[Account], t.[AP]) k";
}

// Per touched account and period: its transactions up to the period.
std::string TransactionsQuery(const StoreDay& d) {
  // The sum runs over all days and source branches of the account, not just this store's day. A
  // debit of 100 in an earlier period and a credit of 30 in this one give 70.
  return "SELECT k.[Account], k.[AP], SUM(CASE WHEN x.[DrCr] = 'D' THEN x.[Amount] "
         "ELSE 0 - x.[Amount] END) AS Expected FROM " +
         TouchedAccounts(d) + " JOIN DEBTxan x WITH (NOLOCK) ON " + Scope(d, "x", d.shdeb) +
         " AND x.[Account] = k.[Account] AND x.[AP] <= k.[AP] GROUP BY k.[Account], k.[AP]";
}

// Per touched account and period: its balance rows and their debtor buckets.
std::string BalanceRowsQuery(const StoreDay& d) {
  // COUNT on a column of b gives 0 when the LEFT JOIN finds no balance row, where COUNT(*) would
  // give 1.
  return "SELECT k.[Account], k.[AP], COUNT(b.[RecID]) AS BalanceRows, SUM(b.[DCurr] + b.[D030] + "
         "b.[D060] + b.[D090] + b.[D120] + b.[D150] + b.[D180] + b.[DOver]) AS Found FROM " +
         TouchedAccounts(d) + " LEFT JOIN DEBBalance b WITH (NOLOCK) ON " + Scope(d, "b", d.shdeb) +
         " AND b.[Account] = k.[Account] AND b.[AP] = k.[AP] GROUP BY k.[Account], k.[AP] "
         "ORDER BY k.[Account], k.[AP]";
}

double Amount(const db::ResultSet& rs, size_t r, const char* column) {
  return rs.IsNull(r, column) ? 0 : rs.AsDouble(r, column);
}

}  // namespace

// The database returns only the traces that differ, so each row read is a difference: debits of
// 115 against credits of 100 give expected 115 and found 100. Without COALESCE, a trace with only
// NULL credits would have a NULL difference and drop out of the result. TxTp and DocNo are
// separate minimums, so on a trace of several documents they may not belong together.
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

// Two queries over the same touched accounts are matched in memory by account and period. Accounts
// are trimmed on both sides, so padding cannot part a pair.
void CheckDebtorBalances(db::Connection& conn, const StoreDay& day, CheckResult& result) {
  std::map<std::pair<std::string, std::string>, double> expected;
  db::ResultSet transactions = conn.Query(TransactionsQuery(day));
  for (size_t r = 0; r < transactions.RecordCount(); ++r) {
    expected[{Trim(transactions.AsString(r, "Account")), transactions.AsString(r, "AP")}] =
        Amount(transactions, r, "Expected");
  }
  db::ResultSet rs = conn.Query(BalanceRowsQuery(day));
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    const double wanted = expected[{Trim(rs.AsString(r, "Account")), rs.AsString(r, "AP")}];
    const double found = Amount(rs, r, "Found");
    const long long rows = rs.AsInt(r, "BalanceRows");
    Difference d;
    // Duplicates are reported even when the sum agrees, as with two rows of 50 against
    // transactions of 100.
    if (rows > 1) {
      d.problem = "balance row " + IntToStr(rows) + " times";
    } else if (!MoneyDiffers(wanted, found)) {
      // A missing balance row also ends here when the transactions net to 0, so it is reported
      // only when an amount is expected.
      continue;
    } else {
      d.problem = rows == 0 ? "balance row missing" : "balance differs";
    }
    d.account = rs.AsString(r, "Account");
    d.period = rs.AsString(r, "AP");
    d.expected = wanted;
    d.found = found;
    result.rows.push_back(d);
  }
}

}  // namespace halhq::reconcile
