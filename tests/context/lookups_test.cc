/*
 * Checks three database lookups that work on a session: a program's menu title, the period a
 * number of steps back, and the description and flags of a transaction type. Each test builds its
 * own ContextFixture, prepares tables through it, calls the lookup, then inspects the return value
 * or the session's numbered result slots. Slots are given marker values beforehand, which tells a
 * slot left alone from one that was cleared. The title lookup reports a database error to the user
 * interface and returns an empty text, while the other two throw LookupError.
 */
#include "context/lookups.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include "context/context_fixture.h"
#include "context/lookup_error.h"

namespace halhq {
namespace {

using testing::ContextFixture;

struct TitleCase {
  const char* exe_name;
  const char* title;
};

class ExeTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ExeTitleTest, ReadsTheMenuTitle) {
  ContextFixture f;
  // The row with the empty PgmName is there to be found by an executable name that has no dot.
  f.ExecCommon(
      "INSERT INTO vcMainMenu ([PgmName], [DisplayName]) VALUES "
      "('halHQServer', 'Head Office Server'), ('', 'Nameless')");
  EXPECT_EQ(slc_GetEXETitle(f.session, GetParam().exe_name), GetParam().title);
  EXPECT_TRUE(f.ui.errors.empty());
}

// The name is cut at its first dot: "halHQServer.old.exe" looks up "halHQServer". Without a dot
// nothing is left, so "halHQServer" finds the row with the empty name. An unknown program gives an
// empty title and no error.
INSTANTIATE_TEST_SUITE_P(Names, ExeTitleTest,
                         ::testing::Values(TitleCase{"halHQServer.exe", "Head Office Server"},
                                           TitleCase{"halHQServer.old.exe", "Head Office Server"},
                                           TitleCase{"halHQServer", "Nameless"},
                                           TitleCase{"Other.exe", ""}));

TEST(ExeTitleTest, DatabaseErrorShowsSLC004) {
  ContextFixture f;
  f.ExecCommon("DROP TABLE vcMainMenu");
  EXPECT_EQ(slc_GetEXETitle(f.session, "halHQServer.exe"), "");
  ASSERT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.ui.errors[0].ErrorNo, "SLC-004");
  EXPECT_EQ(f.ui.errors[0].Message, "\nSQL Error on : vcMainMenu");
  EXPECT_EQ(f.ui.errors[0].PrgName, "DataUCMN");
  EXPECT_EQ(f.ui.errors[0].Routine, "slc_GetEXETitle");
}

// The lookup starts at period ap and goes back the given number of steps; a result of 0 means that
// no such period exists.
struct PrevAPCase {
  const char* name;
  std::vector<int> periods;
  int ap;
  int steps;
  int result;
};

class PrevAPTest : public ::testing::TestWithParam<PrevAPCase> {};

TEST_P(PrevAPTest, WalksBackThroughTheCompanysPeriods) {
  const PrevAPCase& c = GetParam();
  ContextFixture f;
  f.Exec("DELETE FROM SYSAP");
  // If this row were counted, OnlyThePeriod would find 202502 instead of 0.
  f.Exec(
      "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate]) VALUES "
      "('02', 202502, '2025/02/01', '2025/02/28')");  // another company
  for (int ap : c.periods) {
    f.AddPeriod(ap, "F" + std::to_string(ap), "T" + std::to_string(ap), "Y", "Y");
  }
  f.session.ctx.CO = "01";
  // Markers that must survive a lookup without a result.
  f.session.results.ResultInt[1] = -7;
  f.session.results.ResultStr[3] = "kept";

  EXPECT_EQ(sld_GetPrevAP(f.session, c.ap, c.steps), c.result);
  const Results& r = f.session.results;
  if (c.result == 0) {
    EXPECT_EQ(r.ResultInt[1], -7);
    EXPECT_EQ(r.ResultStr[3], "kept");
  } else {
    const std::string n = std::to_string(c.result);
    EXPECT_EQ(r.ResultInt[1], c.result);
    EXPECT_EQ(r.ResultStr[1], "F" + n);
    EXPECT_EQ(r.ResultStr[2], "T" + n);
    // For 202502 the range text is "F202502 - T202502", built from the dates stored by AddPeriod
    // above.
    EXPECT_EQ(r.ResultStr[3], "F" + n + " - T" + n);
  }
}

// The start is the newest period not after ap. In FromAGap 202503 is missing, so the walk starts
// at 202502 and one step back gives 202501. Zero steps return the start itself, and running out of
// periods gives 0.
INSTANTIATE_TEST_SUITE_P(
    Periods, PrevAPTest,
    ::testing::Values(PrevAPCase{"OneBack", {202501, 202502, 202503}, 202503, 1, 202502},
                      PrevAPCase{"OnlyThePeriod", {202503}, 202503, 1, 0},
                      PrevAPCase{"StepsZero", {202501, 202502, 202503}, 202503, 0, 202503},
                      PrevAPCase{"TwoBack", {202501, 202502, 202503}, 202503, 2, 202501},
                      PrevAPCase{"TooFar", {202501, 202502, 202503}, 202503, 3, 0},
                      PrevAPCase{"FromAGap", {202501, 202502, 202504}, 202503, 1, 202501},
                      PrevAPCase{"FromZero", {202501}, 0, 1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PrevAPTest, DatabaseErrorIsRaised) {
  ContextFixture f;
  f.Exec("DROP TABLE SYSAP");
  try {
    sld_GetPrevAP(f.session, 202503, 1);
    // Without this line a lookup that throws nothing would pass the test.
    ADD_FAILURE() << "no error raised";
  } catch (const LookupError& e) {
    EXPECT_EQ(std::string(e.what()),
              testing::InEngineWords(f.company(), "[SysLoadData.sld_GetPrevAP] SQL Error reading "
                                                  "object \"SysAP\".\rno such table: SysAP"));
  }
}

class TxDescTest : public ::testing::Test {
 protected:
  TxDescTest() {
    f.ExecCommon(
        "INSERT INTO vcSysTxTp ([Suite], [TxTp], [TxTpDesc], [DrCr], [ApplyTax], "
        "[AllowDiscount], [AllowGL], [TxTpType]) VALUES "
        "('HALCYON', 'POSCSH', 'Cash Sale', 'D', 'Y', 'N', 'Y', 'POS'), "
        "('OTHER', 'DEBPMT', 'Payment', 'C', 'N', 'N', 'Y', 'DEB')");
    // Leftovers of an earlier lookup, which must be overwritten even when the type is not found.
    f.session.results.ResultStr[5] = "stale";
    f.session.results.ResultInt[2] = 9;
  }
  ContextFixture f;
  std::string description = "stale";
};

TEST_F(TxDescTest, FillsDescriptionAndFlags) {
  // The lower-case code must find the row stored as POSCSH.
  sld_GetTxDesc(f.session, "poscsh", description);
  EXPECT_EQ(description, "Cash Sale");
  const auto& s = f.session.results.ResultStr;
  // Slots 1 to 5 joined: "D" for DrCr, "Y" for ApplyTax, "N" for AllowDiscount, "Y" for AllowGL
  // and "POS" for TxTpType.
  EXPECT_EQ(s[1] + s[2] + s[3] + s[4] + s[5], "DYNYPOS");
  EXPECT_EQ(f.session.results.ResultInt[2], 0);
}

TEST_F(TxDescTest, TypeOfAnotherSuiteLeavesAllEmpty) {
  sld_GetTxDesc(f.session, "DEBPMT", description);
  EXPECT_EQ(description, "");
  EXPECT_EQ(f.session.results.ResultStr[5], "");
  EXPECT_EQ(f.session.results.ResultInt[2], 0);
}

TEST_F(TxDescTest, DatabaseErrorIsRaised) {
  f.ExecCommon("DROP TABLE vcSysTxTp");
  try {
    sld_GetTxDesc(f.session, "POSCSH", description);
    ADD_FAILURE() << "no error raised";
  } catch (const LookupError& e) {
    EXPECT_EQ(std::string(e.what()),
              testing::InEngineWords(f.company(), "[SysLoadData.sld_GetTxDesc] SQL Error reading "
                                                  "object \"vcSysTxTp\".\rno such table: vcSysTxTp"));
  }
}

}  // namespace
}  // namespace halhq
