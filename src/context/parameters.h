// The effective parameter set of the logged-in company, branch and user
// group. Defaults come from vcSysParmControl (Common); overrides from
// SYSParameter and SYSGrpParam (company) are applied in priority order:
//
//   1 company        SYSParameter, Branch '' and ModCode ''          -> "CO"
//   2 branch         SYSParameter, this Branch and ModCode ''        -> "BRANCH"
//   3 company module SYSParameter, Branch '', ModCode CRD/GSM/GLG    -> the ModCode
//   4 branch module  SYSParameter, this Branch, any other ModCode    -> the ModCode
//   5 user group     SYSGrpParam, the context's UserGroup            -> "USER"
//
// A later override of the same code and number wins. Handlers read values
// with sld_GetParam(session, "CO", 93). The list is session.params; the
// per-group arrays are ctx.ModuleParams (group order kParamGroups, numbers 1
// to 300).
#ifndef HALHQ_CONTEXT_PARAMETERS_H_
#define HALHQ_CONTEXT_PARAMETERS_H_

#include <array>
#include <map>
#include <string>

#include "core/session.h"

namespace halhq {

// The groups of ctx.ModuleParams, in array order.
inline constexpr std::array<const char*, 15> kParamGroups = {"CO",  "BRANCH", "CRD", "STK", "DEB",
                                                             "POS", "PUR",    "REP", "GSM", "UTL",
                                                             "GLG", "COF",    "SYS", "TIL", "VIP"};

// Position of a group code in kParamGroups, without regard to case; -1 when
// the code is not one of them.
int ParamGroupIndex(const std::string& code);

// Key ("CO_93", code in upper case) -> position in session.params of the
// first parameter with that key.
using ParamIndex = std::map<std::string, size_t>;

// The whole load: defaults, overrides, module arrays, VAT rates. Sets
// ctx.ParamCO and ctx.ParamBranch. On failure ErrorText holds the failing
// step's message and the lists keep what was loaded so far.
bool par_LoadParameters(Session& session, const std::string& co, const std::string& branch);

// Rebuilds session.params from the suite's vcSysParmControl rows.
bool par_Load_ParamControl(Session& session);

// Applies the five override parts to session.params through `index`.
bool par_LoadAllParam_Overrides(Session& session, ParamIndex& index, const std::string& co,
                                const std::string& branch, const std::string& user_group);

// The indexed parameter of code and number takes `value`; without one a new
// parameter (empty name) is appended and indexed.
void par_ApplyOverride(Session& session, ParamIndex& index, const std::string& code, int number,
                       const std::string& value);

// Files every listed parameter numbered 1 to 300 of a known group into
// ctx.ModuleParams. Entries no parameter names keep their earlier value.
void par_FillModuleArrays(Session& session);

// The value of the first listed parameter of `code` (without regard to case)
// and `number`; empty when there is none.
std::string sld_GetParam(Session& session, const std::string& code, int number);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_PARAMETERS_H_
