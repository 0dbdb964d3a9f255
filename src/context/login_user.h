// The log-in's user checks: the server's user, its group, password and
// status, its cash-office till, and its right to the service's company and
// branch. Each step returns false when the log-in must stop; ErrorText holds
// the reason, except for a wrong password or an inactive user (an error box
// shows those) and for database errors (the System Error window shows them).
#ifndef HALHQ_CONTEXT_LOGIN_USER_H_
#define HALHQ_CONTEXT_LOGIN_USER_H_

#include <string>

#include "core/session.h"

namespace halhq {

// Reads SysUser `user` and its SysUserGroup of ctx.ServiceCO, compares the
// trimmed passwords and checks Status "A", then fills the user part of the
// context and the cash-office till. `password` is only compared, never
// kept, shown or logged. A database error reading SysUser is shown as
// System Error "999999" and thrown on (db::DbError).
bool sli_VerifyUser(Session& session, const std::string& user, const std::string& password);

// The POSCOFTillMst till of the user's default company and branch:
// COFTillNo and COFTillName, empty when none. False after System Error
// "999999" (program MAIN000) on a database error.
bool Get_CashOffice_Data(Session& session);

// ctx.CO and ctx.Branch from the user's SysUserComp row of the service's
// company and branch (module "UTL": the service's, unchecked).
bool sli_VerifyUserCompany(Session& session);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOGIN_USER_H_
