// The stock side of sales documents end to end through the trigger queue:
// a kit exploded into its components and a split item settled after the
// document's commit.
#include <gtest/gtest.h>

#include "pos_fixture.h"

namespace halhq::testing {
namespace {

class SalesStockFlowTest : public ::testing::Test {
 protected:
  // Sums over all warehouses of the branch. The tests compare it with a figure taken beforehand,
  // so they don't depend on the demo's opening stock.
  double Onhand(const std::string& code) {
    return f_.Number("SELECT SUM([Onhand]) FROM STKBalance WHERE [Branch] = '001' AND "
                     "[StockCode] = '" + code + "'");
  }
  PosFixture f_;
};

TEST_F(SalesStockFlowTest, KitSaleMovesItsComponentsAndCountsTheKitsDay) {
  // The average cost of 25 is what the kit's daily sales must show as cost at the end.
  f_.Exec(demo::InsertRow("STKMaster", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "KIT1"},
                                        {"StockType", "K"}, {"Units", "1"},
                                        {"AvgCostExcl", "25"}, {"AvgCostIncl", "28.75"}}));
  // One kit takes 2 BREAD700 and, by the next row, 1 MILK2L; the stock checks below follow from
  // these quantities.
  f_.Exec(demo::InsertRow("STKKitMaster", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "KIT1"},
                                           {"KitStockCode", "BREAD700"}, {"KitLinkCode", ""},
                                           {"KitQty", "2"}}));
  f_.Exec(demo::InsertRow("STKKitMaster", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "KIT1"},
                                           {"KitStockCode", "MILK2L"}, {"KitLinkCode", ""},
                                           {"KitQty", "1"}}));
  const double bread = Onhand("BREAD700");
  const double milk = Onhand("MILK2L");
  f_.AddDocument(CashSale("KIT7", {{"KIT1", 1, 69.00, "K"}}));

  f_.RunQueue();

  ASSERT_EQ(f_.TriggerStatus("KIT7"), "9") << f_.TriggerMessage("KIT7");
  EXPECT_DOUBLE_EQ(Onhand("BREAD700"), bread - 2);
  EXPECT_DOUBLE_EQ(Onhand("MILK2L"), milk - 1);
  // The kit itself has no stock: selling it creates no balance row, and the two movements are
  // those of its components.
  EXPECT_EQ(f_.Count("STKBalance", "[StockCode] = 'KIT1'"), 0);
  EXPECT_EQ(f_.Count("STKTxan", "[Details] = 'KitSale on Item: KIT1'"), 2);
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [SaleQty] FROM STKKitSales WHERE [StockCode] = 'KIT1' "
                             "AND [Period] = 202503 AND [Dayno] = 2"),
                   1);
  // The kit's cost as refreshed from its master before the document posted.
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [SaleCostex] FROM STKKitSales"), 25);
  // The till price of 69.00 includes 15% VAT: 69 / 1.15 = 60.
  EXPECT_DOUBLE_EQ(f_.Number("SELECT [SaleExcl] FROM STKKitSales"), 60);
}

TEST_F(SalesStockFlowTest, SinglesOpenARecordAndTheLastOnesSettleAWholeItem) {
  // The branch's default warehouse, used where a document names none.
  f_.SetParam("BRANCH", 1, "01");
  const double bread = Onhand("BREAD700");
  // 3 + 7 singles make exactly the pack of 10 given as BaseLine. Each document gets its own queue
  // run, so the record left by the first can be checked before the second closes it.
  for (const auto& [doc_no, singles] : {std::pair<std::string, int>{"LOOSE1", 3}, {"LOOSE2", 7}}) {
    TestDoc sale = CashSale(doc_no, {{"BREAD700", 1, 1.73}});
    sale.line_extra = {{"SplitCode", "1"}, {"SplitQty", IntToStr(singles)}, {"SplitUnits", "1"},
                       {"BaseLine", "10"}, {"SplitPriceExcl", "1.5"}, {"SplitPriceIncl", "1.73"}};
    f_.AddDocument(sale);
    f_.RunQueue();
    ASSERT_EQ(f_.TriggerStatus(doc_no), "9") << f_.TriggerMessage(doc_no);
    if (doc_no == "LOOSE1") {
      // Loose singles move no stock of their own; they are counted.
      EXPECT_DOUBLE_EQ(Onhand("BREAD700"), bread);
      EXPECT_DOUBLE_EQ(f_.Number("SELECT [QtySold] FROM STKTxanSplit WHERE [Status] = 'O'"), 3);
      EXPECT_DOUBLE_EQ(f_.Number("SELECT [QtyBalance] FROM STKTxanSplit WHERE [Status] = 'O'"),
                       7);
    }
  }
  // The pack came out even, so no new record is opened for a remainder.
  EXPECT_EQ(f_.Count("STKTxanSplit", "[Status] = 'O'"), 0);
  EXPECT_EQ(f_.Count("STKTxanSplit", "[Status] = 'C' AND [LastDocNo] = 'LOOSE2'"), 1);
  EXPECT_EQ(f_.Count("STKTxan", "[RefNo] = 'SPLIT CODE SUMMED' AND [DocNo] = 'LOOSE2'"), 1);
  // Over both documents stock falls by one pack, and only with the second.
  EXPECT_DOUBLE_EQ(Onhand("BREAD700"), bread - 1);
}

}  // namespace
}  // namespace halhq::testing
