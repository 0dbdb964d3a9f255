/*
 * Checks the life of the named work grids kept in the session. Creating them gives each grid its
 * fixed columns and one blank row, and creating them again discards earlier contents. Freeing them
 * takes out these grids alone, because the same map also holds grids of other owners.
 */
#include "context/work_grids.h"

#include <gtest/gtest.h>

#include "context/context_fixture.h"

namespace halhq {
namespace {

using testing::ContextFixture;

TEST(WorkGridsTest, CreatesTheSevenGridsWithOneEmptyRow) {
  ContextFixture f;
  sld_CreateWorkGrids(f.session);
  for (const char* name : {kTriggerGrid, kGLPostingGrid, kOpenItemGrid, kAgeingGrid, kCurrencyGrid,
                           kRunGrid, kCountGrid}) {
    // Stops here if a grid is missing, since at() on the next line would throw.
    ASSERT_EQ(f.session.grids.count(name), 1u) << name;
    const WorkGrid& grid = f.session.grids.at(name);
    EXPECT_EQ(grid.RowCount(), 1u) << name;
    for (const std::string& column : grid.Columns()) EXPECT_EQ(grid.Cell(0, column), "");
  }
  // Cells are addressed by column name, so a renamed column breaks code that uses the old name;
  // the order is checked too.
  EXPECT_EQ(f.session.grids.at(kTriggerGrid).Columns(),
            (std::vector<std::string>{"RecID", "Status", "CO", "Branch", "TxTp", "StockCode",
                                      "LinkCode", "Description1", "PriceCode", "Account",
                                      "SubAccount", "DocNo", "Text1", "Text2", "Text3"}));
  EXPECT_EQ(f.session.grids.at(kGLPostingGrid).Columns(),
            (std::vector<std::string>{"GL.Acc.No", "Description", "Parm.No", "Group Code", "DrCr",
                                      "AmountType", "Debit Amount", "Credit Amount"}));
  EXPECT_EQ(f.session.grids.at(kOpenItemGrid).Columns().size(), 21u);
  // The first column is named by a single blank, not by an empty text.
  EXPECT_EQ(f.session.grids.at(kCountGrid).Columns(),
            (std::vector<std::string>{" ", "New", "Failed"}));
}

TEST(WorkGridsTest, CreatingAgainStartsEmpty) {
  ContextFixture f;
  sld_CreateWorkGrids(f.session);
  WorkGrid& trigger = f.session.grids.at(kTriggerGrid);
  trigger.SetCell(0, "RecID", "17");
  trigger.AddRow();
  sld_CreateWorkGrids(f.session);
  // The grid is looked up again instead of using the reference from before, which need not survive
  // the second creation.
  EXPECT_EQ(f.session.grids.at(kTriggerGrid).RowCount(), 1u);
  EXPECT_EQ(f.session.grids.at(kTriggerGrid).Cell(0, "RecID"), "");
}

TEST(WorkGridsTest, FreeRemovesOnlyTheWorkGrids) {
  ContextFixture f;
  // Freeing before anything was created must do no harm.
  Free_WorkGrids(f.session);  // nothing to free
  f.session.grids.emplace("Stores", WorkGrid({"Name"}));
  sld_CreateWorkGrids(f.session);
  Free_WorkGrids(f.session);
  ASSERT_EQ(f.session.grids.size(), 1u);
  EXPECT_EQ(f.session.grids.begin()->first, "Stores");
}

}  // namespace
}  // namespace halhq
