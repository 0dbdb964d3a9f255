#include "context/login.h"

#include "context/login_masters.h"
#include "context/login_params.h"
#include "context/login_period.h"
#include "context/login_user.h"
#include "core/data_modules.h"
#include "core/sql_text.h"

namespace halhq {

namespace {

bool LogInSteps(Session& session, const std::string& user) {
  try {
    return sli_VerifyUser(session, user, session.env.ServicePswd) &&
           sli_VerifyUserCompany(session) && sli_LoadCompany(session) && sli_LoadBranch(session) &&
           sli_GetPeriod(session) && sli_SharedBranches(session) && sli_LoadParams(session);
  } catch (const db::DbError& e) {
    // The SysUser read and the server clock show their error before passing
    // it on; the cycle logs ErrorText.
    session.ErrorText = e.what();
    return false;
  }
}

}  // namespace

bool sli_LogIn(Session& session) {
  session.ErrorText.clear();
  session.LastReported.clear();
  const std::string user = session.ctx.UserCode;
  session.ctx.UserDefCO.clear();
  session.ctx.UserDefBranch.clear();

  CloseDB_Common(session);
  if (!ConnectDB_Common(session)) return false;
  if (LogInSteps(session, user)) return true;
  // A step that reported through a box ("Password is INVALID") or the
  // System Error window leaves no ErrorText; its reason is the text shown.
  if (IsBlank(session.ErrorText)) session.ErrorText = session.LastReported;
  return false;
}

}  // namespace halhq
