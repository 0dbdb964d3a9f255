/*
 * Builds the parameter list in layers: suite defaults first, then the overrides row by row, then a
 * copy into the per-group arrays, and last the VAT rates. session.params is the shared state, and
 * a temporary index of positions lets an override find its parameter without scanning the list.
 * The index holds positions, so it is built after the defaults are in and is good only while the
 * list grows at its end. Readers may use the list through sld_GetParam or the arrays in the
 * context; a later change to the list does not reach the arrays until they are filled again.
 */
#include "context/parameters.h"

#include "core/databases.h"
#include "context/unit_names.h"
#include "context/vat_rates.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

constexpr int kMaxArrayParam = 300;

// The underscore keeps code and number apart, so that code "A1" with number 2 ("A1_2") cannot meet
// code "A" with number 12 ("A_12").
std::string ParamKey(const std::string& code, int number) {
  return FoldedText(code) + "_" + IntToStr(number);
}

ParamIndex BuildIndex(const ParameterList& params) {
  ParamIndex index;
  for (size_t i = 0; i < params.size(); ++i) {
    // emplace leaves an existing key alone, so of two defaults with the same code and number the
    // first is indexed. That is also the one sld_GetParam finds, so an override reaches the value
    // that is read.
    index.emplace(ParamKey(params[i].ParamCode, params[i].ParamNo), i);
  }
  return index;
}

// The group code of a control row: from its type, or its module.
std::string ControlParamCode(const std::string& parm_type, const std::string& mod_code) {
  // Only the first letter of the type counts, and it must be a capital; a type starting with any
  // other character falls through to the module code.
  if (parm_type.starts_with("B")) return "BRANCH";
  if (parm_type.starts_with("C")) return "CO";
  if (parm_type.starts_with("U")) return "USER";
  return Trim(mod_code);
}

// Each part labels its rows with a group code and a priority. Rows are applied one after another,
// so sorting by priority puts the stronger part later, where it overwrites the weaker one. Rows of
// equal priority come in no fixed order.
const char* const kOverridesSql =
    "SELECT 'CO' AS [ParamCode], [ParamNo], [ParamValue], 1 AS [Priority] "
    "FROM SYSParameter WITH (NOLOCK) "
    "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] = '' AND UserCode = '' "
    "UNION ALL "
    "SELECT 'BRANCH' AS [ParamCode], [ParamNo], [ParamValue], 2 AS [Priority] "
    "FROM SYSParameter WITH (NOLOCK) "
    "WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] = '' AND [UserCode] = '' "
    "UNION ALL "
    "SELECT [ModCode] AS [ParamCode], [ParamNo], [ParamValue], 3 AS [Priority] "
    "FROM SYSParameter WITH (NOLOCK) "
    "WHERE [CO] = :CO AND [Branch] = '' AND [ModCode] IN ( 'CRD','GSM','GLG') "
    "AND [UserCode] = '' "
    "UNION ALL "
    "SELECT [ModCode] AS [ParamCode], [ParamNo], [ParamValue], 4 AS [Priority] "
    "FROM SYSParameter WITH (NOLOCK) "
    "WHERE [CO] = :CO AND [Branch] = :Branch AND [ModCode] NOT IN ( 'CRD','GSM','GLG') "
    "AND [UserCode] = '' "
    "UNION ALL "
    "SELECT 'USER' AS [ParamCode], [ParamNo], [ParamValue], 5 AS [Priority] "
    "FROM SYSGrpParam WITH (NOLOCK) "
    "WHERE [CO] = :CO AND [UserGroup] = :UserGroup "
    "ORDER BY [Priority]";

}  // namespace

int ParamGroupIndex(const std::string& code) {
  for (size_t i = 0; i < kParamGroups.size(); ++i) {
    if (SameText(code, kParamGroups[i])) return static_cast<int>(i);
  }
  return -1;
}

bool par_LoadParameters(Session& session, const std::string& co, const std::string& branch) {
  session.ctx.ParamCO = co;
  session.ctx.ParamBranch = branch;
  if (!par_Load_ParamControl(session)) return false;
  ParamIndex index = BuildIndex(session.params);
  // The user group is taken from the context, so the user must have been verified before this
  // load.
  if (!par_LoadAllParam_Overrides(session, index, co, branch, session.ctx.UserGroup)) {
    return false;
  }
  // The arrays are copies, so they are filled only after the last override has been applied.
  par_FillModuleArrays(session);
  // A failure here returns false although the parameters and arrays are already in place.
  return par_LoadVATRates(session);
}

bool par_Load_ParamControl(Session& session) {
  session.params.clear();
  try {
    db::ResultSet rs = CommonDb(session).Query(
        "SELECT * FROM vcSysParmControl WITH (NOLOCK) WHERE [Suite] = " +
        QuotedStr(session.env.Suite) + " ORDER BY [ParmType], [ModCode], [ParmNo]");
    for (size_t row = 0; row < rs.RecordCount(); ++row) {
      session.params.push_back(
          {ControlParamCode(rs.AsString(row, "ParmType"), rs.AsString(row, "ModCode")),
           static_cast<int>(rs.AsInt(row, "ParmNo")), rs.AsString(row, "ParmName"),
           rs.AsString(row, "DefaultValue")});
    }
    return true;
  } catch (const db::DbError& e) {
    session.ErrorText = std::string("[") + kSysLoadParams +
                        ".par_Load_ParamControl] SQL Error reading \"vcSysParmControl\".\r\"" +
                        e.what() + "\".";
    return false;
  }
}

bool par_LoadAllParam_Overrides(Session& session, ParamIndex& index, const std::string& co,
                                const std::string& branch, const std::string& user_group) {
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        kOverridesSql, {{"CO", co}, {"Branch", branch}, {"UserGroup", user_group}});
    for (size_t row = 0; row < rs.RecordCount(); ++row) {
      par_ApplyOverride(session, index, rs.AsString(row, "ParamCode"),
                        static_cast<int>(rs.AsInt(row, "ParamNo")), rs.AsString(row, "ParamValue"));
    }
    return true;
  } catch (const db::DbError& e) {
    session.ErrorText = std::string("[") + kSysLoadParams +
                        ".par_LoadAllParam_Overrides] SQL Error loading parameter overrides. \"" +
                        e.what() + "\".";
    return false;
  }
}

void par_ApplyOverride(Session& session, ParamIndex& index, const std::string& code, int number,
                       const std::string& value) {
  // The new entry is given the list's present size, which is the position the push_back below will
  // fill: with 40 parameters the key gets 40 and the new one becomes params[40]. If the key is
  // already there, emplace changes nothing and `it` points to the existing position.
  auto [it, added] = index.emplace(ParamKey(code, number), session.params.size());
  if (added) {
    session.params.push_back({code, number, "", value});
  } else {
    // Only the value changes; the name from the control row stays.
    session.params[it->second].ParamValue = value;
  }
}

void par_FillModuleArrays(Session& session) {
  for (const TParameter& p : session.params) {
    // The number is used directly as an array index, so the range is checked first; parameters
    // outside it can still be read through sld_GetParam.
    if (p.ParamNo < 1 || p.ParamNo > kMaxArrayParam) continue;
    int group = ParamGroupIndex(p.ParamCode);
    if (group >= 0) session.ctx.ModuleParams[group][p.ParamNo] = p.ParamValue;
  }
}

std::string sld_GetParam(Session& session, const std::string& code, int number) {
  for (const TParameter& p : session.params) {
    if (p.ParamNo == number && SameText(p.ParamCode, code)) return p.ParamValue;
  }
  // A caller cannot tell a parameter that does not exist from one whose value is blank.
  return "";
}

}  // namespace halhq
