// The log-in's master data: the company (SysCompany), the branch (SysBranch)
// and the branches whose data this branch shares (SysBRShare). Each step
// returns false when the log-in must stop, with ErrorText set for a missing
// master row; database errors are shown in the System Error window.
#ifndef HALHQ_CONTEXT_LOGIN_MASTERS_H_
#define HALHQ_CONTEXT_LOGIN_MASTERS_H_

#include "core/session.h"

namespace halhq {

// The company data of ctx.CO. System Error "999999" on a database error.
bool sli_LoadCompany(Session& session);

// The branch data of ctx.CO and ctx.Branch. System Error "999999" on a
// database error.
bool sli_LoadBranch(Session& session);

// SHSTK, SHCRD, SHDEB, SHGLG, SHPUR and SHVIP: the branch's SysBRShare row,
// each column that is blank there (and all six without a row) giving the
// branch itself. System Error "500007" on a database error.
bool sli_SharedBranches(Session& session);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOGIN_MASTERS_H_
