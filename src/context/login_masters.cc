/*
 * Fills the session context with the company's and branch's own data and with the branches whose
 * data is shared. Each step queries the company database by keys already in the context, then
 * writes columns through tables that pair a column name with a context member. Company and branch
 * must have a row, or the log-in stops; sharing falls back to the branch itself. CO and Branch
 * must be set beforehand, which sli_VerifyUserCompany does.
 */
#include "context/login_masters.h"

#include "core/databases.h"
#include "context/row_copy.h"
#include "context/unit_names.h"
#include "core/sql_text.h"
#include "core/system_error.h"

namespace halhq {
namespace {

using C = ServiceContext;

// Also writes ctx.CO from the row, so the steps after this one query with the code as SysCompany
// stores it.
void CopyCompany(const db::ResultSet& rs, ServiceContext& ctx) {
  CopyTextColumns(rs,
                  {{"CO", &C::CO},
                   {"COName", &C::COName},
                   {"COPhone", &C::COPhone},
                   {"COFax", &C::COFax},
                   {"COEMail", &C::COEMail},
                   {"CORegNo", &C::CORegNo},
                   {"COVatNo", &C::COVatNo},
                   {"COWebSite", &C::COWebSite}},
                  ctx);
  CopyNumberedTexts(rs, "COBusAddress", ctx.COBusAddress);
  CopyNumberedTexts(rs, "COPostAddress", ctx.COPostAddress);
}

void CopyBranch(const db::ResultSet& rs, ServiceContext& ctx) {
  CopyTextColumns(rs,
                  {{"Branch", &C::Branch},
                   {"BRName", &C::BRName},
                   {"ShortName", &C::ShortName},
                   {"BRTel", &C::BRTel},
                   {"BRFax", &C::BRFax},
                   {"BRWebSite", &C::BRWebSite},
                   {"Online", &C::Online},
                   {"BranchType", &C::BranchType},
                   {"TradingBranch", &C::TradingBranch},
                   {"BranchCategory", &C::BranchCategory}},
                  ctx);
  CopyNumberedTexts(rs, "BRBusAddress", ctx.BRBusAddress);
  CopyNumberedTexts(rs, "BRPostAddress", ctx.BRPostAddress);
}

// This one table drives both loops of sli_SharedBranches, so a pair added here gets its default
// and its override together.
constexpr TextColumn kSharedBranches[] = {{"SHSTK", &C::SHSTK}, {"SHCRD", &C::SHCRD},
                                          {"SHDEB", &C::SHDEB}, {"SHGLG", &C::SHGLG},
                                          {"SHPUR", &C::SHPUR}, {"SHVIP", &C::SHVIP}};

}  // namespace

bool sli_LoadCompany(Session& session) {
  ServiceContext& ctx = session.ctx;
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM SysCompany WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.CO));
    // Tested before the copy, so a missing company leaves the context's company fields as they
    // were.
    if (rs.Empty()) {
      session.ErrorText = "Company Data NOT FOUND for Company: " + ctx.CO;
      return false;
    }
    CopyCompany(rs, ctx);
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999", std::string("SQL Error on Table: SysCompany:\r") + e.what(),
                    kHalcyonModule, "sli_LoadCompany");
    return false;
  }
}

bool sli_LoadBranch(Session& session) {
  ServiceContext& ctx = session.ctx;
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM SysBranch WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.CO) +
        " AND [Branch] = " + QuotedStr(ctx.Branch));
    if (rs.Empty()) {
      session.ErrorText = "Branch Data NOT FOUND for Branch : [" + ctx.CO + "] - " + ctx.Branch;
      return false;
    }
    CopyBranch(rs, ctx);
    return true;
  } catch (const db::DbError& e) {
    // No ErrorText is set on this path; sli_LogIn then takes the reason from LastReported.
    ShowSystemError(session, "999999", std::string("SQL Error on Table: SysBranch:\r") + e.what(),
                    kHalcyonModule, "sli_LoadBranch");
    return false;
  }
}

bool sli_SharedBranches(Session& session) {
  ServiceContext& ctx = session.ctx;
  // The defaults come first, so no value of an earlier log-in survives and the early return for a
  // missing row is already complete. `c.member` is a pointer to a member, hence the `.*`.
  for (const TextColumn& c : kSharedBranches) ctx.*(c.member) = ctx.Branch;
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM SysBRShare WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.CO) +
        " AND [BRANCH] = " + QuotedStr(ctx.Branch));
    if (rs.Empty()) return true;
    for (const TextColumn& c : kSharedBranches) {
      std::string shared = rs.AsString(0, c.column);
      // For branch 01 with "02" in SHSTK and a blank SHCRD, SHSTK becomes 02 and SHCRD stays 01.
      if (!IsBlank(shared)) ctx.*(c.member) = shared;
    }
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "500007", std::string("SQL Error on Table: SysBRShare\r") + e.what(),
                    kSysLogIn, "sli_SharedBranches");
    return false;
  }
}

}  // namespace halhq
