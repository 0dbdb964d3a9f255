/*
 * Answers three reference questions: the title of a program, the accounting period some places
 * back, and the description of a transaction type. The title and the type come from the Common
 * database, the periods from the company database. Extra values travel through session.results,
 * which two of the look-ups share, so a caller should take them before the next look-up. The title
 * look-up shows its own database error and goes on, while the other two turn theirs into
 * LookupError.
 */
#include "context/lookups.h"

#include "core/databases.h"
#include "context/lookup_error.h"
#include "context/unit_names.h"
#include "core/sql_text.h"
#include "core/system_error.h"

namespace halhq {

std::string slc_GetEXETitle(Session& session, const std::string& exe_name) {
  size_t dot = exe_name.find('.');
  std::string program = dot == std::string::npos ? "" : exe_name.substr(0, dot);
  try {
    db::ResultSet rs = CommonDb(session).Query(
        "SELECT * FROM vcMainMenu WITH (NOLOCK) WHERE [PgmName] = " + QuotedStr(program));
    return rs.Empty() ? "" : rs.AsString(0, "DisplayName");
  } catch (const db::DbError&) {
    ShowSystemError(session, "SLC-004", "SQL Error on : vcMainMenu", kCommonModule,
                    "slc_GetEXETitle");
    return "";
  }
}

int sld_GetPrevAP(Session& session, int ap, int steps) {
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT [AP], [FromDate], [ToDate] FROM SysAP WITH (NOLOCK) WHERE [CO] = " +
        QuotedStr(session.ctx.CO) + " AND [AP] <= " + QuotedStr(IntToStr(ap)) +
        " ORDER BY [AP] DESC");
    // Rows run from the latest period down, so `steps` is the row index: with 202503, 202502 and
    // 202501 on file, ap 202503 and steps 2 give 202501, and steps 3 gives 0.
    if (steps < 0 || static_cast<size_t>(steps) >= rs.RecordCount()) return 0;
    const size_t row = static_cast<size_t>(steps);
    const int found = static_cast<int>(rs.AsInt(row, "AP"));
    std::string from_date = rs.AsString(row, "FromDate");
    std::string to_date = rs.AsString(row, "ToDate");
    // The columns are all read before the results are touched, so a read that throws leaves the
    // earlier results whole.
    Results& r = session.results;
    r.ResultInt[1] = found;
    // The range text must be joined before the two dates are moved out below.
    r.ResultStr[3] = from_date + " - " + to_date;
    r.ResultStr[1] = std::move(from_date);
    r.ResultStr[2] = std::move(to_date);
    return found;
  } catch (const db::DbError& e) {
    throw LookupError(std::string("[") + kSysLoadData +
                      ".sld_GetPrevAP] SQL Error reading object \"SysAP\".\r" + e.what());
  }
}

void sld_GetTxDesc(Session& session, const std::string& tx_tp, std::string& description) {
  static const char* const kResultColumns[] = {"DrCr", "ApplyTax", "AllowDiscount", "AllowGL",
                                               "TxTpType"};
  description.clear();
  // Clearing ahead of the query means that a thrown error cannot leave a previous type's values
  // behind either.
  ClearResults(session.results);
  try {
    const db::ResultSet& rs = session.claim_reads.Query(
        session.trig.ClaimToken, CommonDb(session),
        "SELECT * FROM vcSysTxTp WITH (NOLOCK) WHERE [Suite] = " + QuotedStr(session.env.Suite) +
            " AND [TxTp] = " + QuotedStr(tx_tp));
    if (rs.Empty()) return;
    description = rs.AsString(0, "TxTpDesc");
    // Column i goes to slot i + 1: "DrCr" lands in ResultStr[1] and "TxTpType" in ResultStr[5].
    for (int i = 0; i < 5; ++i) {
      session.results.ResultStr[i + 1] = rs.AsString(0, kResultColumns[i]);
    }
  } catch (const db::DbError& e) {
    throw LookupError(std::string("[") + kSysLoadData +
                      ".sld_GetTxDesc] SQL Error reading object \"vcSysTxTp\".\r" + e.what());
  }
}

}  // namespace halhq
