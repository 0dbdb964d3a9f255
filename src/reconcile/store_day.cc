/*
 * Finds which branches hold a store's debtors and stock, and builds the SQL text the checks splice
 * into their queries. ReadStoreDay comes first, because DebtorRowsOf needs the debtor branch it
 * found. The fragments rely on fixed aliases, t for triggers and x for debtor rows, while the
 * header alias is the caller's.
 */
#include "reconcile/store_day.h"

#include "core/sql_text.h"

namespace halhq::reconcile {

StoreDay ReadStoreDay(db::Connection& conn, const std::string& co, const std::string& branch,
                      const std::string& date) {
  // Both shared branches start as the branch itself, so a missing row or blank column keeps that
  // default: for branch 002, SHDEB 001 with a blank SHSTK gives shdeb 001 and shstk 002.
  StoreDay d{co, branch, date, branch, branch};
  db::ResultSet rs = conn.Query(
      "SELECT [SHDEB], [SHSTK] FROM SysBRShare WITH (NOLOCK) WHERE [CO] = " + QuotedStr(co) +
      " AND [Branch] = " + QuotedStr(branch));
  if (rs.Empty()) return d;
  if (!IsBlank(rs.AsString(0, "SHDEB"))) d.shdeb = rs.AsString(0, "SHDEB");
  if (!IsBlank(rs.AsString(0, "SHSTK"))) d.shstk = rs.AsString(0, "SHSTK");
  return d;
}

void CountDay(db::Connection& conn, const StoreDay& d, long long* documents, long long* triggers) {
  *documents = conn.Query("SELECT COUNT(*) AS N FROM DOCHeader h WITH (NOLOCK) WHERE " +
                          DayDocuments(d, "h"))
                   .AsInt(0, "N");
  *triggers = conn.Query("SELECT COUNT(*) AS N" + DayTriggers(d)).AsInt(0, "N");
}

std::string DayTriggers(const StoreDay& d) {
  return " FROM SvrHQTrig t WITH (NOLOCK) WHERE t.[CO] = " + QuotedStr(d.co) +
         " AND t.[Branch] = " + QuotedStr(d.branch) + " AND t.[CreateDate] = " + QuotedStr(d.date);
}

std::string DayDocuments(const StoreDay& d, const std::string& h) {
  return h + ".[CO] = " + QuotedStr(d.co) + " AND " + h +
         ".[SourceBranch] = " + QuotedStr(d.branch) + " AND " + h +
         ".[TranDate] = " + QuotedStr(d.date) + " AND " + h + ".[TxTp] IN " + kSalesTypes;
}

std::string DebtorRowsOf(const StoreDay& d, const std::string& h) {
  return "x.[CO] = " + h + ".[CO] AND x.[Branch] = " + QuotedStr(d.shdeb) +
         " AND x.[Account] = " + h + ".[Account] AND x.[DocNo] = " + h + ".[DocNo]";
}

std::string CounterDirection(const std::string& h) {
  // A blank DrCr is decided by type: POSCSH gives C, POSCSR falls to ELSE and gives D.
  return "CASE WHEN " + h + ".[DrCr] = 'D' OR (COALESCE(" + h + ".[DrCr], '') = '' AND " + h +
         ".[TxTp] IN ('POSCSH', 'POSASL')) THEN 'C' ELSE 'D' END";
}

}  // namespace halhq::reconcile
