/*
 * Checks that loading VAT rates replaces the session's list with the rows of SysTax. The two
 * failures, no rows and a database error, both return false and leave a message in ErrorText, but
 * with different texts.
 */
#include "context/vat_rates.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include "context/context_fixture.h"

namespace halhq {
namespace {

using testing::ContextFixture;

TEST(VatRatesTest, LoadsTheRatesInSequenceOrder) {
  ContextFixture f;
  // A leftover rate: if the loader appended instead of starting afresh, the size would be 3 and
  // "OLD" would come first.
  f.session.vat.push_back({"OLD", "", 1, "", ""});
  ASSERT_TRUE(par_LoadVATRates(f.session));
  ASSERT_EQ(f.session.vat.size(), 2u);
  const TVatRate& standard = f.session.vat[0];
  EXPECT_EQ(standard.VATCode, "S");
  EXPECT_EQ(standard.Description, "Standard");
  EXPECT_DOUBLE_EQ(standard.VATRate, 15);
  EXPECT_EQ(standard.FromDate, "2018/04/01");
  EXPECT_EQ(standard.ToDate, "2099/12/31");
  EXPECT_EQ(f.session.vat[1].VATCode, "Z");
}

TEST(VatRatesTest, EmptyTableIsAnError) {
  ContextFixture f;
  f.Exec("DELETE FROM SysTax");
  EXPECT_FALSE(par_LoadVATRates(f.session));
  EXPECT_EQ(f.session.ErrorText, "NO VAT Rates Found.");
  // The list is empty after this failure, so callers must go by the return value.
  EXPECT_TRUE(f.session.vat.empty());
}

TEST(VatRatesTest, DatabaseErrorLeavesTheMessage) {
  ContextFixture f;
  f.Exec("DROP TABLE SysTax");
  EXPECT_FALSE(par_LoadVATRates(f.session));
  EXPECT_EQ(f.session.ErrorText,
            "[SysLoadParams.par_LoadVATRates] SQL Error reading \"SysTax\".\r\"" +
                testing::NoSuchTable(f.company(), "SysTax") + "\".");
}

}  // namespace
}  // namespace halhq
