/*
 * Tries a store's log-in from connection to release and returns the reason it failed, or an empty
 * string.
 */
#include "server/store_login_check.h"

#include "context/login.h"
#include "context/work_grids.h"
#include "core/data_modules.h"
#include "core/sql_text.h"
#include "server/service_selection.h"
#include "server/store_health.h"

namespace halhq {

std::string LogInFailure(const std::string& reason) {
  return IsBlank(reason) ? "log-in failed" : "log-in failed: " + OneLine(reason);
}

std::string CheckStoreLogIn(Session& session, const StoreRow& service) {
  SelectService(session, service);
  if (!ConnectDB_HAL(session, CompanySettings(session.ctx))) return OneLine(session.ErrorText);
  sld_CreateWorkGrids(session);
  std::string why;
  // The reason is copied before the releases below, which run whether or not the log-in succeeded.
  if (!sli_LogIn(session)) why = LogInFailure(session.ErrorText);
  Free_WorkGrids(session);
  Disconnect_HAL(session);
  CloseDB_Common(session);
  return why;
}

}  // namespace halhq
