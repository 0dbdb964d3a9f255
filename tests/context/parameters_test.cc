/*
 * Checks how the parameters of a company and branch are put together from defaults in the common
 * database and overrides in the company database. A load fills two places: the list in the
 * session, which sld_GetParam searches, and the ModuleParams arrays, indexed by group and number.
 * The list is rebuilt by each load, but array entries can outlive it. Loading also reads the VAT
 * rates, so a company without them cannot load its parameters.
 */
#include "context/parameters.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include "context/context_fixture.h"

namespace halhq {
namespace {

using testing::ContextFixture;

// The list as "CODE_No=Value(Name)" entries in list order.
std::string ListText(const ParameterList& params) {
  std::string text;
  for (const TParameter& p : params) {
    text += p.ParamCode + "_" + std::to_string(p.ParamNo) + "=" + p.ParamValue + "(" + p.ParamName +
            ") ";
  }
  return text;
}

class ParametersTest : public ::testing::Test {
 protected:
  ParametersTest() {
    // Group parameters are picked by this user group, so it must be set before Load.
    f.session.ctx.UserGroup = "ADMIN";
    // The rows are added out of order on purpose, and " CRD " has outer blanks, so that sorting
    // and trimming show in the list.
    f.AddParamDefault("C", "", 93, "Infinity", "N");
    f.AddParamDefault("B", "", 5, "Branch option", "b");
    f.AddParamDefault("M", "STK", 7, "Stock option", "s");
    f.AddParamDefault("M", " CRD ", 2, "Creditor option", "c");
    f.AddParamDefault("U", "", 3, "User option", "u");
    // A row of another suite, which must not turn up as CO_94.
    f.ExecCommon(
        "INSERT INTO vcSysParmControl ([Suite], [ParmType], [ModCode], [ParmNo], "
        "[DefaultValue]) VALUES ('OTHER', 'C', '', 94, 'x')");
  }

  bool Load() { return par_LoadParameters(f.session, "01", "001"); }

  ContextFixture f;
};

TEST_F(ParametersTest, DefaultsOfTheSuiteInControlOrder) {
  ASSERT_TRUE(Load()) << f.session.ErrorText;
  // Type B becomes BRANCH, C becomes CO and U becomes USER, while type M takes its module code.
  // CRD comes before STK although it was added later.
  EXPECT_EQ(ListText(f.session.params),
            "BRANCH_5=b(Branch option) CO_93=N(Infinity) CRD_2=c(Creditor option) "
            "STK_7=s(Stock option) USER_3=u(User option) ");
  EXPECT_EQ(f.session.ctx.ParamCO, "01");
  EXPECT_EQ(f.session.ctx.ParamBranch, "001");
}

TEST_F(ParametersTest, OverridesOfTheCompanyBranchModulesAndGroup) {
  // The first argument is the branch and the second the module. With both empty the row is a CO
  // parameter; with only the branch given it is a BRANCH parameter.
  f.AddOverride("", "", 93, "Y");        // company
  f.AddOverride("001", "", 5, "B1");     // this branch
  f.AddOverride("002", "", 5, "B2");     // another branch
  f.AddOverride("", "CRD", 2, "C0");     // creditors: per company
  f.AddOverride("001", "CRD", 2, "C1");  // ... never per branch
  f.AddOverride("001", "STK", 7, "S1");  // stock: per branch
  f.AddOverride("", "STK", 7, "S0");     // ... never per company
  f.AddGroupParam("ADMIN", 3, "U1");
  // The user belongs to ADMIN, so the value of CLERK must not win.
  f.AddGroupParam("CLERK", 3, "U2");
  ASSERT_TRUE(Load()) << f.session.ErrorText;
  EXPECT_EQ(sld_GetParam(f.session, "CO", 93), "Y");
  EXPECT_EQ(sld_GetParam(f.session, "BRANCH", 5), "B1");
  EXPECT_EQ(sld_GetParam(f.session, "CRD", 2), "C0");
  EXPECT_EQ(sld_GetParam(f.session, "STK", 7), "S1");
  EXPECT_EQ(sld_GetParam(f.session, "USER", 3), "U1");
}

TEST_F(ParametersTest, OverrideWithoutADefaultCreatesTheParameter) {
  f.AddOverride("", "", 120, "first");
  f.AddOverride("001", "POS", 11, "till");
  ASSERT_TRUE(Load());
  EXPECT_EQ(sld_GetParam(f.session, "CO", 120), "first");
  EXPECT_EQ(sld_GetParam(f.session, "POS", 11), "till");
  // The new entry goes to the end of the list, and its name is empty because names come from the
  // defaults.
  EXPECT_EQ(f.session.params.back().ParamName, "");
  EXPECT_EQ(f.session.ctx.ModuleParams[ParamGroupIndex("POS")][11], "till");
}

TEST_F(ParametersTest, OverrideCodeMatchesTheDefaultWithoutRegardToCase) {
  f.AddOverride("001", "stk", 7, "lower");
  ASSERT_TRUE(Load());
  EXPECT_EQ(sld_GetParam(f.session, "STK", 7), "lower");
  // Still the five defaults: a sixth entry would mean that "stk" was added beside "STK" instead of
  // replacing its value.
  EXPECT_EQ(f.session.params.size(), 5u);
}

TEST_F(ParametersTest, GetParamIgnoresTheCaseOfTheCode) {
  f.AddOverride("", "", 93, "Y");
  ASSERT_TRUE(Load());
  EXPECT_EQ(sld_GetParam(f.session, "co", 93), sld_GetParam(f.session, "CO", 93));
  EXPECT_EQ(sld_GetParam(f.session, "Co", 93), "Y");
  EXPECT_EQ(sld_GetParam(f.session, "CO", 92), "");
  // Number 93 exists only under CO, so code and number must both match; a miss gives an empty
  // text.
  EXPECT_EQ(sld_GetParam(f.session, "BRANCH", 93), "");
}

TEST_F(ParametersTest, ModuleArraysHoldNumbersOneTo300) {
  // Number 300 is the last one with an array slot. Number 301 is still found through the list, so
  // code that reads the arrays directly cannot see it.
  f.AddParamDefault("C", "", 300, "Last", "L");
  f.AddParamDefault("C", "", 301, "Beyond", "X");
  f.AddParamDefault("M", "ZZZ", 1, "Unknown module", "Z");
  ASSERT_TRUE(Load());
  const auto& arrays = f.session.ctx.ModuleParams;
  EXPECT_EQ(sld_GetParam(f.session, "CO", 301), "X");
  EXPECT_EQ(sld_GetParam(f.session, "ZZZ", 1), "Z");
  EXPECT_EQ(arrays[ParamGroupIndex("CO")][300], "L");
  EXPECT_EQ(arrays[ParamGroupIndex("CO")][93], "N");
  EXPECT_EQ(arrays[ParamGroupIndex("BRANCH")][5], "b");
  EXPECT_EQ(arrays[ParamGroupIndex("STK")][7], "s");
  EXPECT_EQ(arrays[ParamGroupIndex("CRD")][2], "c");
  for (const auto& group : arrays) EXPECT_NE(group[1], "Z");  // unknown group: list only
  // A group without an array has index -1, so check the index before using it as a subscript. User
  // parameters are therefore reachable through the list only.
  EXPECT_EQ(ParamGroupIndex("USER"), -1);
  EXPECT_EQ(ParamGroupIndex("vip"), 14);
}

TEST_F(ParametersTest, ArrayEntriesOfAnEarlierLoadSurviveButTheListDoesNot) {
  f.AddOverride("", "", 120, "first service");
  ASSERT_TRUE(Load());
  f.Exec("DELETE FROM SYSParameter");
  // The second load no longer finds the override for 120. The list forgets it, but nothing writes
  // to its array slot, which keeps the old text.
  ASSERT_TRUE(Load());
  EXPECT_EQ(f.session.ctx.ModuleParams[ParamGroupIndex("CO")][120], "first service");
  EXPECT_EQ(sld_GetParam(f.session, "CO", 120), "");
}

// One way to break a load: the statement to run, whether it goes to the common or the company
// database, and the text expected afterwards.
struct LoadErrorCase {
  const char* name;
  const char* sql;
  bool common;
  const char* error_text;
};

class ParameterLoadErrorTest : public ::testing::TestWithParam<LoadErrorCase> {};

TEST_P(ParameterLoadErrorTest, LeavesItsMessage) {
  const LoadErrorCase& c = GetParam();
  ContextFixture f;
  // One default is enough here, since the test looks only at the failure and its message.
  f.AddParamDefault("C", "", 93, "Infinity", "N");
  if (c.common) {
    f.ExecCommon(c.sql);
  } else {
    f.Exec(c.sql);
  }
  EXPECT_FALSE(par_LoadParameters(f.session, "01", "001"));
  EXPECT_EQ(f.session.ErrorText, testing::InEngineWords(f.company(), c.error_text));
}

// The cases fail at different steps of the load. The last one breaks no table: an empty SysTax
// alone stops it, with the message of the VAT loader passed on unchanged.
INSTANTIATE_TEST_SUITE_P(
    Steps, ParameterLoadErrorTest,
    ::testing::Values(
        LoadErrorCase{"Control", "DROP TABLE vcSysParmControl", true,
                      "[SysLoadParams.par_Load_ParamControl] SQL Error reading "
                      "\"vcSysParmControl\".\r\"no such table: vcSysParmControl\"."},
        LoadErrorCase{"Overrides", "DROP TABLE SYSGrpParam", false,
                      "[SysLoadParams.par_LoadAllParam_Overrides] SQL Error loading parameter "
                      "overrides. \"no such table: SYSGrpParam\"."},
        LoadErrorCase{"VatRates", "DELETE FROM SysTax", false, "NO VAT Rates Found."}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace halhq
