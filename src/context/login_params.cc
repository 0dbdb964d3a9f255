/*
 * Completes the context with the parameters and the default bank, and does not refuse the log-in
 * through its result. The parameters are loaded first because the bank code is itself one of them.
 * A second query then turns that code into the bank's values.
 */
#include "context/login_params.h"

#include "core/databases.h"
#include "context/parameters.h"
#include "context/unit_names.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "core/system_error.h"

namespace halhq {

bool sli_LoadParams(Session& session) {
  ServiceContext& ctx = session.ctx;
  if (!par_LoadParameters(session, ctx.CO, ctx.Branch)) {
    LogLine(session, "Parameter Load ERROR: " + session.ErrorText);
  }
  // Cleared before the look-up, so a blank code or an unknown bank cannot leave the previous
  // bank's values in place.
  ctx.BankName.clear();
  ctx.BankBranchCode.clear();
  ctx.BankAccNo.clear();
  const std::string bank_code = sld_GetParam(session, "CO", 69);
  // The result is dropped: a database error shows its window, yet the log-in continues.
  if (!IsBlank(bank_code)) sli_LoadDefaultBank(session, bank_code);
  return true;
}

bool sli_LoadDefaultBank(Session& session, const std::string& bank_code) {
  ServiceContext& ctx = session.ctx;
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM GLGBankMaster WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.CO) +
        " AND [BankCode] = " + QuotedStr(bank_code));
    if (!rs.Empty()) {
      ctx.BankName = rs.AsString(0, "BankName");
      ctx.BankBranchCode = rs.AsString(0, "BranchCode");
      ctx.BankAccNo = rs.AsString(0, "BankAccNo");
    }
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999",
                    std::string("SQL Error on Table: GLGBankMaster :-\r") + e.what(),
                    kHalcyonModule, "sli_LoadDefaultBank");
    return false;
  }
}

}  // namespace halhq
