/*
 * Replaces session.vat with the rows of SysTax and counts an empty table as a failure, which also
 * makes par_LoadParameters fail.
 */
#include "context/vat_rates.h"

#include "core/databases.h"
#include "context/unit_names.h"

namespace halhq {

bool par_LoadVATRates(Session& session) {
  // Cleared first, so rates of an earlier log-in never mix with the new ones, even when the query
  // fails.
  session.vat.clear();
  try {
    db::ResultSet rs =
        CompanyDb(session).Query("SELECT * FROM SysTax WITH (NOLOCK) ORDER BY [SeqNo]");
    for (size_t row = 0; row < rs.RecordCount(); ++row) {
      session.vat.push_back({rs.AsString(row, "TaxCode"), rs.AsString(row, "TaxDesc"),
                             rs.AsDouble(row, "TaxRate"), rs.AsString(row, "FromDate"),
                             rs.AsString(row, "ToDate")});
    }
  } catch (const db::DbError& e) {
    session.ErrorText = std::string("[") + kSysLoadParams +
                        ".par_LoadVATRates] SQL Error reading \"SysTax\".\r\"" + e.what() + "\".";
    return false;
  }
  if (session.vat.empty()) {
    session.ErrorText = "NO VAT Rates Found.";
    return false;
  }
  return true;
}

}  // namespace halhq
