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

// True when the context is complete. On false ErrorText always holds the
// reason: the Common connection's message, a missing row, a closed period,
// the database message of an error that a step passed on, or the text of
// the box or System Error window a step showed ("Password is INVALID").
// Never throws a database error.
bool sli_LogIn(Session& session);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOGIN_H_
