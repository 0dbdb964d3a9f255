/*
 * Reads which general ledger accounts a transaction type posts to, and picks the amount that each
 * link's type code asks for.
 */
#include "writers/glg_links.h"

#include "core/sql_text.h"

namespace halhq {

std::vector<GlLink> ReadGlLinks(db::Connection& company, const std::string& co,
                                const std::string& tx_tp) {
  // The inner join drops links whose account is missing from GLGAccMaster for that company. No
  // match gives an empty list.
  const db::ResultSet rows = company.Query(
      "SELECT * FROM GLGTxTpLinks T0 WITH (NOLOCK) "
      " INNER JOIN GLGAccMaster T1 WITH (NOLOCK) "
      " ON T0.[CO] = T1.[CO] "
      " AND T0.[GLAccNo] = T1.[GLAccNo] "
      " WHERE T0.[CO] = " +
      QuotedStr(co) + " AND T0.[TxTp] = " + QuotedStr(tx_tp) + " ORDER BY T0.[GLAccNo] ");
  std::vector<GlLink> links;
  for (size_t row = 0; row < rows.RecordCount(); ++row) {
    // Both joined tables have a GLAccNo column, but the join makes the two equal.
    links.push_back({static_cast<int>(rows.AsInt(row, "GLAccNo")),
                     rows.AsString(row, "AmountType"), rows.AsString(row, "DrCr")});
  }
  return links;
}

double GlAmounts::Of(const std::string& amount_type) const {
  if (amount_type == "I") return incl;
  if (amount_type == "E") return excl;
  if (amount_type == "T") return tax;
  if (amount_type == "C") return cost;
  if (amount_type == "X") return exempt;
  // Codes are case-sensitive, and an unknown or empty one yields 0 instead of an error.
  return 0;
}

}  // namespace halhq
