/*
 * Finds the accounting period that contains the server's date and stores it in the context.
 * sli_GetPeriod reads the row and decides; for a closed period it calls sli_OpenPeriod, which
 * looks for a predecessor through sld_GetPrevAP and then runs the update. CurrentAP and its two
 * dates are written only after the open and active checks pass.
 */
#include "context/login_period.h"

#include "core/databases.h"
#include "context/lookups.h"
#include "context/unit_names.h"
#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "core/system_error.h"

namespace halhq {

bool sli_GetPeriod(Session& session) {
  ServiceContext& ctx = session.ctx;
  ctx.PeriodError = false;
  const std::string today = ServerDate(session);
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM SYSAP WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.CO) +
        " AND [FromDate] <= " + QuotedStr(today) + " AND [ToDate] >= " + QuotedStr(today));
    if (rs.Empty()) {
      session.ErrorText = "Accounting Period NOT Defined for Date : " + today;
      return false;
    }
    const int ap = static_cast<int>(rs.AsInt(0, "AP"));
    bool active = rs.AsString(0, "APActive") == "Y";
    if (rs.AsString(0, "APOpen") != "Y") {
      if (!sli_OpenPeriod(session, ap)) {
        session.ErrorText = "Accounting Period for : " + today + " is NOT OPEN";
        ctx.PeriodError = true;
        return false;
      }
      // The row was read before the update, so its APActive is out of date; the update has set
      // both flags to Y.
      active = true;
    }
    if (!active) {
      ctx.PeriodError = true;
      session.ErrorText = "Accounting Period for : " + today + " is NOT ACTIVE";
      return false;
    }
    ctx.CurrentAP = ap;
    ctx.APFromDate = rs.AsString(0, "FromDate");
    ctx.APToDate = rs.AsString(0, "ToDate");
    return true;
  } catch (const std::runtime_error& e) {  // db::DbError, or LookupError of the period walk
    ShowSystemError(session, "500009", std::string("SQL Error on Table: SYSAP :-\r") + e.what(),
                    kSysLogIn, "sli_GetPeriod");
    ctx.PeriodError = true;
    return false;
  }
}

bool sli_OpenPeriod(Session& session, int ap) {
  // Place 0 is the period itself, so 1 asks for its predecessor: 202503 gives 202502 if that is
  // the next lower row, and 0 if there is none. A hit also overwrites session.results.
  if (sld_GetPrevAP(session, ap, 1) == 0) {
    ErrorBox(session, "Accounting Periods NOT Defined for : " + IntToStr(ap) + " and After");
    return false;
  }
  AddSQL(session.batch,
         "UPDATE SYSAP SET [Apactive] = 'Y',[Apopen] = 'Y' WHERE CO = " +
             QuotedStr(session.ctx.CO) + " AND AP = " + QuotedStr(IntToStr(ap)),
         "NEW");
  return hal_ExecSQL(session, 1);
}

}  // namespace halhq
