// The service log-in: before a store's triggers are touched, the server logs
// in to the store's company database as its user (ctx.UserCode, password
// env.ServicePswd) and builds the company context every handler reads.
//
// Steps, the first failing one ending the log-in: Common reconnect,
// sli_VerifyUser, sli_VerifyUserCompany, sli_LoadCompany, sli_LoadBranch,
// sli_GetPeriod, sli_SharedBranches, sli_LoadParams.
#ifndef HALHQ_CONTEXT_LOGIN_H_
#define HALHQ_CONTEXT_LOGIN_H_

#include "core/session.h"

namespace halhq {

// True when the context is complete. On false ErrorText holds the reason
// when one was recorded (the Common connection's message, a missing row, a
// closed period, or the database message of an error that a step passed
// on); a wrong password or an inactive user is shown in an error box only.
// Never throws a database error.
bool sli_LogIn(Session& session);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOGIN_H_
