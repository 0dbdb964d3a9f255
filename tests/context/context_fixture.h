// A store ready for the service log-in, on the SessionFixture's databases: company 01 with branch 001, the server user SYSTEM (group ADMIN,
// password kPassword, active) allowed on 01/001, the periods 202502 and
// 202503 (open and active; the clock stands in 202503) and two VAT rates.
// The service being processed is 01/001, env.ServicePswd is the user's
// password and env.Common names the fixture's Common database, so the log-in can
// reconnect it. Tests change the store with Exec/ExecCommon and the helpers.
// Header only: the test program is built from its *_test.cc files alone.
//
//   ContextFixture f;
//   f.Exec("DELETE FROM SysBRShare");
//   EXPECT_TRUE(sli_LogIn(f.session));
#ifndef HALHQ_TESTS_CONTEXT_CONTEXT_FIXTURE_H_
#define HALHQ_TESTS_CONTEXT_CONTEXT_FIXTURE_H_

#include <string>

#include "core/sql_text.h"
#include "support/session_fixture.h"

namespace halhq::testing {

inline constexpr const char* kPassword = "Secret#1";

class ContextFixture : public SessionFixture {
 public:
  ContextFixture();

  void AddPeriod(int ap, const std::string& from, const std::string& to, const std::string& open,
                 const std::string& active);
  // A vcSysParmControl row of the suite.
  void AddParamDefault(const std::string& parm_type, const std::string& mod_code, int number,
                       const std::string& name, const std::string& value);
  // A SYSParameter row of company 01.
  void AddOverride(const std::string& branch, const std::string& mod_code, int number,
                   const std::string& value);
  // A SYSGrpParam row of company 01.
  void AddGroupParam(const std::string& group, int number, const std::string& value);
};

inline ContextFixture::ContextFixture() {
  session.env.Common = common_settings;
  session.env.ServicePswd = kPassword;
  session.ctx.ServiceCO = "01";
  session.ctx.ServiceBranch = "001";

  Exec(
      "INSERT INTO SysCompany ([CO], [COName], [COBusAddress1], [COPostAddress4], [COVatNo]) "
      "VALUES ('01', 'Demo Company', '1 Main Road', 'PO Box 4', '4123')");
  Exec(
      "INSERT INTO SysBranch ([CO], [Branch], [BRName], [BRBusAddress2], [TradingBranch], "
      "[BranchCategory]) VALUES ('01', '001', 'Head Office', 'Suburb', 'Y', 'H')");
  Exec(
      "INSERT INTO SysUser ([UserCode], [UserGroup], [UserName], [UserPswd], [Status], [DefCO], "
      "[DefBranch], [AllowViewCost], [TenderForm3], [LimitTenderType2]) VALUES ('SYSTEM', "
      "'ADMIN', 'Server User', " +
      QuotedStr(kPassword) + ", 'A', '01', '001', 'Y', 'Form3', 150.5)");
  Exec(
      "INSERT INTO SysUserGroup ([CO], [UserGroup], [AllowViewCost], [AllowViewProfit]) "
      "VALUES ('01', 'ADMIN', 'N', 'Y')");
  Exec("INSERT INTO SysUserComp ([UserCode], [CO], [Branch]) VALUES ('SYSTEM', '01', '001')");
  AddPeriod(202502, "2025/02/01", "2025/02/28", "Y", "Y");
  AddPeriod(202503, "2025/03/01", "2025/03/31", "Y", "Y");
  Exec(
      "INSERT INTO SysTax ([SeqNo], [TaxCode], [TaxDesc], [TaxRate], [FromDate], [ToDate]) "
      "VALUES (2, 'Z', 'Zero rated', 0, '2000/01/01', '2099/12/31'), "
      "(1, 'S', 'Standard', 15, '2018/04/01', '2099/12/31')");
}

inline void ContextFixture::AddPeriod(int ap, const std::string& from, const std::string& to,
                                      const std::string& open, const std::string& active) {
  Exec(
      "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APOpen], [APActive]) VALUES "
      "('01', " +
      IntToStr(ap) + ", " + QuotedStr(from) + ", " + QuotedStr(to) + ", " + QuotedStr(open) + ", " +
      QuotedStr(active) + ")");
}

inline void ContextFixture::AddParamDefault(const std::string& parm_type,
                                            const std::string& mod_code, int number,
                                            const std::string& name, const std::string& value) {
  ExecCommon(
      "INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], "
      "[ParmName], [DefaultValue]) VALUES ('HALCYON', " +
      QuotedStr(parm_type) + ", " + QuotedStr(mod_code) + ", " + IntToStr(number) + ", " +
      QuotedStr(name) + ", " + QuotedStr(value) + ")");
}

inline void ContextFixture::AddOverride(const std::string& branch, const std::string& mod_code,
                                        int number, const std::string& value) {
  Exec(
      "INSERT INTO SYSParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo], "
      "[ParamValue]) VALUES ('01', " +
      QuotedStr(branch) + ", " + QuotedStr(mod_code) + ", '', " + IntToStr(number) + ", " +
      QuotedStr(value) + ")");
}

inline void ContextFixture::AddGroupParam(const std::string& group, int number,
                                          const std::string& value) {
  Exec("INSERT INTO SYSGrpParam ([CO], [UserGroup], [ParamNo], [ParamValue]) VALUES ('01', " +
       QuotedStr(group) + ", " + IntToStr(number) + ", " + QuotedStr(value) + ")");
}

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_CONTEXT_CONTEXT_FIXTURE_H_
