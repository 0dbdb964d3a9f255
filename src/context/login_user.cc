/*
 * Decides whether the service's user may log in and fills the context with that user's rights,
 * defaults and tender limits. sli_VerifyUser goes from the SysUser row to the group, then to
 * password and status, then copies the user and looks for a cash-office till.
 * sli_VerifyUserCompany runs afterwards with the UserCode taken from the row, and sets the CO and
 * Branch that later log-in steps query by. Order matters twice: the group's rights are loaded
 * before the user's so that the user's win, and the till query needs the user's default company
 * and branch.
 */
#include "context/login_user.h"

#include "core/databases.h"
#include "context/row_copy.h"
#include "context/unit_names.h"
#include "core/sql_text.h"
#include "core/system_error.h"

namespace halhq {
namespace {

// AllowViewCost and AllowViewProfit of the user's group.
bool LoadUserGroup(Session& session, const std::string& user) {
  // Relies on the caller having set ctx.UserGroup. The group is looked up under ServiceCO because
  // ctx.CO is set only later, by sli_VerifyUserCompany.
  ServiceContext& ctx = session.ctx;
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM SysUserGroup WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.ServiceCO) +
        " AND [UserGroup] = " + QuotedStr(ctx.UserGroup));
    if (rs.Empty()) {
      session.ErrorText = "User Group : [" + ctx.ServiceCO + "] " + ctx.UserGroup +
                          " for User : " + user + " WAS NOT FOUND";
      return false;
    }
    CopyTextColumns(rs,
                    {{"AllowViewCost", &ServiceContext::AllowViewCost},
                     {"AllowViewProfit", &ServiceContext::AllowViewProfit}},
                    ctx);
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999",
                    std::string("SQL Error reading Table: SysUserGroup\r") + e.what(),
                    kHalcyonModule, "sli_VerifyUser");
    return false;
  }
}

// The user's columns; the user's view rights override the group's.
void CopyUser(const db::ResultSet& rs, ServiceContext& ctx) {
  using C = ServiceContext;
  // DefCO and DefBranch go to UserDefCO and UserDefBranch, which Get_CashOffice_Data reads next.
  // They are separate from CO and Branch, the pair being logged in to.
  CopyTextColumns(rs,
                  {{"UserCode", &C::UserCode},
                   {"UserName", &C::UserName},
                   {"DefCO", &C::UserDefCO},
                   {"DefBranch", &C::UserDefBranch},
                   {"DefWH", &C::DefWH},
                   {"DefSalesRep", &C::DefSalesRep},
                   {"DefAccount", &C::DefAccount},
                   {"DefTillNo", &C::DefTillNo},
                   {"UseSession", &C::UseSession},
                   {"Supervisor", &C::Supervisor},
                   {"SuperCardNo", &C::SuperCardNo},
                   {"AllowCash", &C::AllowCash},
                   {"AllowCheques", &C::AllowCheques},
                   {"AllowCreditCards", &C::AllowCreditCards},
                   {"AllowVouchers", &C::AllowVouchers},
                   {"AllowTransfers", &C::AllowTransfers},
                   {"AllowViewCost", &C::AllowViewCost},
                   {"AllowViewProfit", &C::AllowViewProfit},
                   {"DefaultPrinter", &C::DefaultPrinter}},
                  ctx);
  CopyNumberedTexts(rs, "AllowTenderType", ctx.AllowTenderType);
  CopyNumberedTexts(rs, "TenderType", ctx.TenderType);
  CopyNumberedTexts(rs, "TenderForm", ctx.TenderForm);
  ctx.LimitCash = rs.AsDouble(0, "LimitCash");
  ctx.LimitCreditCards = rs.AsDouble(0, "LimitCreditCards");
  ctx.LimitVouchers = rs.AsDouble(0, "LimitVouchers");
  ctx.LimitTransfers = rs.AsDouble(0, "LimitTransfers");
  // Slot 0 is skipped because the columns are numbered from 1: a size of 6 reads LimitTenderType1
  // to LimitTenderType5. The member's size thus decides which columns are read.
  for (size_t i = 1; i < ctx.LimitTenderType.size(); ++i) {
    ctx.LimitTenderType[i] = rs.AsDouble(0, "LimitTenderType" + std::to_string(i));
  }
  if (IsBlank(ctx.DefaultPrinter)) ctx.DefaultPrinter = "Generic / Text Only";
}

}  // namespace

bool sli_VerifyUser(Session& session, const std::string& user, const std::string& password) {
  // Declared outside the try because the row is needed again after the group has been read.
  db::ResultSet rs;
  try {
    rs = CompanyDb(session).Query("SELECT * FROM SysUser WITH (NOLOCK) WHERE [UserCode] = " +
                                  QuotedStr(user));
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999", std::string("SQL Error reading Table: SysUser\r") + e.what(),
                    kHalcyonModule, "sli_VerifyUser");
    // Unlike the other queries here, this one passes its error on; LogInSteps catches it and puts
    // the text in ErrorText.
    throw;
  }
  if (rs.Empty()) {
    session.ErrorText = "The User Code is INVALID. [" + user + "]";
    return false;
  }
  session.ctx.UserGroup = rs.AsString(0, "UserGroup");
  // Comes before the password test, so a missing group is the reason reported even when the
  // password is wrong too. UserGroup and the group's two view rights are written by now and stay
  // written if a later check refuses the user.
  if (!LoadUserGroup(session, user)) return false;
  // Blanks around either value are ignored, but case counts.
  if (Trim(rs.AsString(0, "UserPswd")) != Trim(password)) {
    ErrorBox(session, "Password is INVALID");
    return false;
  }
  if (rs.AsString(0, "Status") != "A") {
    ErrorBox(session, "The User as marked as INACTIVE");
    return false;
  }
  CopyUser(rs, session.ctx);
  return Get_CashOffice_Data(session);
}

bool Get_CashOffice_Data(Session& session) {
  ServiceContext& ctx = session.ctx;
  // Emptied first, so an earlier user's till does not linger. Having no till is not an error: the
  // step still returns true.
  ctx.COFTillNo.clear();
  ctx.COFTillName.clear();
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM POSCOFTillMst WITH (NOLOCK) WHERE [CO] = " + QuotedStr(ctx.UserDefCO) +
        " AND [Branch] = " + QuotedStr(ctx.UserDefBranch) +
        " AND [VisUser] = " + QuotedStr(ctx.UserCode));
    if (!rs.Empty()) {
      ctx.COFTillNo = rs.AsString(0, "COFTillNo");
      ctx.COFTillName = rs.AsString(0, "Name");
    }
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999",
                    std::string("SQL Error on Table: POSCOFTillMst :-\r") + e.what(), kMainModule,
                    "Get_CashOffice_Data");
    return false;
  }
}

bool sli_VerifyUserCompany(Session& session) {
  ServiceContext& ctx = session.ctx;
  if (session.env.ModuleCode == "UTL") {
    ctx.CO = ctx.ServiceCO;
    ctx.Branch = ctx.ServiceBranch;
    return true;
  }
  try {
    db::ResultSet rs = CompanyDb(session).Query(
        "SELECT * FROM SysUserComp WITH (NOLOCK) WHERE [UserCode] = " + QuotedStr(ctx.UserCode) +
        " AND [CO] = " + QuotedStr(ctx.ServiceCO) +
        " AND [Branch] = " + QuotedStr(ctx.ServiceBranch));
    if (rs.Empty()) {
      session.ErrorText = "This User is NOT Allowed Access to :-\rCompany : " + ctx.ServiceCO +
                          " - Branch : " + ctx.ServiceBranch;
      return false;
    }
    // Copies the pair as the SysUserComp row holds it; the company and branch loads use it as
    // their key.
    CopyTextColumns(rs, {{"CO", &ServiceContext::CO}, {"Branch", &ServiceContext::Branch}}, ctx);
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999",
                    std::string("SQL Error reading Table: SysUserComp\r") + e.what(),
                    kHalcyonModule, "sli_VerifyUserCompany");
    return false;
  }
}

}  // namespace halhq
