// Kit lines of sales documents exploded into their components' balances,
// statistics and movements, with the kit's day in STKKitSales.
#include "pos/sales_kits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sql_batch.h"
#include "pos/sales_stock.h"
#include "pos/stock_fixture.h"
#include "support/table_changes.h"
#include "support/test_databases.h"

namespace halhq::testing {
namespace {

// Sells and returns one kit against a small seeded stock master and checks what the posting leaves
// for its components and for the kit itself. SellKit stores the header and kit line, Post reads
// them back as a document and lets poscsh_Write_Stock queue statements in the session's batch, and
// Commit then runs that batch, so the tables show nothing until it is called. The column helpers
// read the committed rows. The failure tests stop before the commit and look at the trigger's
// message and the recorded errors instead.
class SalesKitsTest : public ::testing::Test {
 protected:
  // Kit KIT1 = 2 x A + 1 x B; B comes in packs of 6.
  SalesKitsTest() {
    // A's last cost differs from its average, so a check can tell which one was used. Two of A at
    // 10 and one of B at 20 both cost 20, which gives each component half of the kit's value.
    s.Item({.code = "A", .avg_excl = 10, .avg_incl = 11.5, .last_excl = 9, .last_incl = 10.35,
            .reb_avg = 0.5});
    s.Item({.code = "B", .avg_excl = 20, .avg_incl = 23, .reb_avg = 0.25, .units = 6});
    s.Item({.code = "KIT1"});
    s.KitComponent("KIT1", "A", 2);
    s.KitComponent("KIT1", "B", 1);
    // B gets no balance row, so its first sale has to create one. A's second warehouse separates
    // the on-hand of one warehouse from the total over them all.
    s.Balance("A", "MAIN", 10);
    s.Balance("A", "BACK", 5);
  }

  void SellKit(const HeaderSpec& header, const std::string& wh = "MAIN") {
    s.Header(header);
    // The line carries its own cost of 40, the same as the components' 2 x 10 + 1 x 20. KIT1
    // itself has no cost in the master.
    s.Line({.tx_tp = header.tx_tp, .doc_no = header.doc_no, .code = "KIT1", .type = "K",
            .wh = wh, .qty = 1, .price_excl = 60, .total_excl = 60, .total_incl = 69, .vat = 9,
            .total_cost_excl = 40, .supervisor = "SUP9"});
  }

  bool Post(const std::string& tx_tp = "POSCSH", const std::string& doc_no = "INV1") {
    doc = s.Read(tx_tp, doc_no);
    // The batch is emptied first, so that a second Post in one test does not queue the first
    // document's statements again.
    ClearSQL(s.session().batch);
    return poscsh_Write_Stock(s.session(), doc, s.writers());
  }

  double Movement(const std::string& column, const std::string& code) {
    // The filter is the stock code alone, with no document number, so the answer is clear only
    // while the item has a single movement.
    return s.Number("SELECT [" + column + "] FROM STKTxan WHERE [StockCode] = '" + code + "'");
  }
  double Stat(const std::string& column, const std::string& code) {
    return s.Number("SELECT [" + column + "] FROM STKDailyStats WHERE [StockCode] = '" + code +
                    "'");
  }
  double Onhand(const std::string& code) {
    return s.Number("SELECT [Onhand] FROM STKBalance WHERE [StockCode] = '" + code +
                    "' AND [WH] = 'MAIN'");
  }
  double KitSales(const std::string& column) {
    return s.Number("SELECT [" + column + "] FROM STKKitSales WHERE [StockCode] = 'KIT1' AND "
                    "[Period] = 202503 AND [Dayno] = 2");
  }

  StockFixture s;
  SalesDocument doc;
};

TEST_F(SalesKitsTest, ComponentsShareTheKitByTheirCost) {
  SellKit({});
  ASSERT_TRUE(Post()) << s.session().trig.ReturnMsg;
  s.Commit();

  EXPECT_DOUBLE_EQ(Onhand("A"), 8);
  EXPECT_DOUBLE_EQ(Onhand("B"), -1);
  EXPECT_EQ(s.Number("SELECT COUNT(*) FROM STKBalance WHERE [StockCode] = 'KIT1'"), 0);

  // Two of A per kit times one kit sold. The kit's 60.00 is split by cost: 60 x 20 / 40 = 30.
  EXPECT_DOUBLE_EQ(Movement("Qty", "A"), 2);
  EXPECT_DOUBLE_EQ(Movement("Amount", "A"), 30);
  // The price is A's share for one kit, not per piece: 30, where 30 / 2 would give 15.
  EXPECT_DOUBLE_EQ(Movement("Price", "A"), 30);
  // The rate comes from the component's own costs, 11.50 over 10.00 being 15 percent, and the tax
  // is that rate on the share: 30 x 0.15 = 4.50.
  EXPECT_DOUBLE_EQ(Movement("TaxRate", "A"), 15);
  EXPECT_DOUBLE_EQ(Movement("TaxAmount", "A"), 4.5);
  EXPECT_DOUBLE_EQ(Movement("KitQty", "A"), 1);
  EXPECT_DOUBLE_EQ(Movement("AvgCostExcl", "A"), 10);
  EXPECT_DOUBLE_EQ(Movement("LastCostExcl", "A"), 9);
  // On hand over every warehouse, as stored before the document.
  EXPECT_DOUBLE_EQ(Movement("Onhand", "A"), 15);
  EXPECT_EQ(s.Text("SELECT [Details] FROM STKTxan WHERE [StockCode] = 'A'"),
            "KitSale on Item: KIT1");
  EXPECT_EQ(s.Text("SELECT [DrCr] FROM STKTxan WHERE [StockCode] = 'A'"), "C");
  EXPECT_EQ(s.Text("SELECT [Supervisor] FROM STKTxan WHERE [StockCode] = 'B'"), "SUP9");
  EXPECT_DOUBLE_EQ(Movement("Qty", "B"), 1);
  // One B times its pack of 6.
  EXPECT_DOUBLE_EQ(Movement("LinkQty", "B"), 6);
  EXPECT_DOUBLE_EQ(Movement("Amount", "B"), 30);
  EXPECT_EQ(s.Number("SELECT COUNT(*) FROM STKTxan WHERE [StockCode] = 'KIT1'"), 0);

  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A"), 2);
  EXPECT_DOUBLE_EQ(Stat("SaleExcl", "A"), 30);
  EXPECT_DOUBLE_EQ(Stat("SaleCostex", "A"), 20);
  // The unit rebate times the pieces sold: 0.50 x 2.
  EXPECT_DOUBLE_EQ(Stat("RebateExcl", "A"), 1);
  EXPECT_DOUBLE_EQ(Stat("LinkQty", "B"), 6);
  EXPECT_DOUBLE_EQ(Stat("Units", "B"), 6);
  EXPECT_EQ(s.Number("SELECT COUNT(*) FROM STKDailyStats WHERE [StockCode] = 'KIT1'"), 0);

  // The kit's day: its own quantity, cost and sales, its components' rebates.
  EXPECT_DOUBLE_EQ(KitSales("SaleQty"), 1);
  EXPECT_DOUBLE_EQ(KitSales("SaleCostex"), 40);
  EXPECT_DOUBLE_EQ(KitSales("SaleExcl"), 60);
  // A gives 0.50 x 2 = 1.00 and B 0.25 x 1 = 0.25.
  EXPECT_DOUBLE_EQ(KitSales("RebateExcl"), 1.25);
  EXPECT_DOUBLE_EQ(KitSales("ReturnQty"), 0);
  EXPECT_EQ(s.Text("SELECT [DTOUser] FROM STKKitSales"), "SYSTEM");
}

TEST_F(SalesKitsTest, KitSalesStatementAsText) {
  SellKit({});
  ASSERT_TRUE(Post());
  const std::vector<std::string>& batch = s.session().batch.Memo(1);
  // Balance, statistics and movement of A and of B, then the kit's day.
  ASSERT_EQ(batch.size(), 7u);
  const std::string today = s.Today();
  // The kit's statement comes last, when the rebates of both components have been added up.
  // UPDLOCK and HOLDLOCK keep the lock from the existence test to the write, so two sessions
  // cannot both find no row and both insert one. The update adds to the stored figures, while the
  // insert starts them.
  EXPECT_EQ(batch.back(),
            "IF EXISTS ( SELECT RECID FROM STKKitSales WITH (UPDLOCK, HOLDLOCK)  WHERE CO = '01' AND Branch "
            "= '001' AND StockCode = 'KIT1' AND Period = '202503' AND DayNo = '2' ) UPDATE "
            "STKKitSales SET [SaleQty] = [SaleQty] + '1',[SaleCostex] = [SaleCostEx] + '40',"
            "[SaleExcl] = [SaleExcl] + '60',[RebateExcl] = [RebateExcl] + '1.25',[DTODate]  = '" +
                today + "',[DTOTime]  = '08:04:09',[DTOUser]  = 'SYSTEM',[DTOMacID] = 'TILLPC' "
            "WHERE CO = '01' AND Branch = '001' AND StockCode = 'KIT1' AND Period = '202503' AND "
            "DayNo = '2' ELSE INSERT INTO STKKitSales ( [CO], [Branch], [StockCode], [Period], "
            "[Dayno], [SaleQty], [SaleCostex], [SaleExcl], [RebateExcl], [ReturnQty], "
            "[ReturnCostex], [ReturnExcl], [ReturnRebate], [DTODate], [DTOTime], [DTOUser], "
            "[DTOMacID] ) VALUES ( '01','001','KIT1','202503','2','1','40','60','1.25','0','0',"
            "'0','0','" + today + "','08:04:09','SYSTEM','TILLPC') ;");
}

TEST_F(SalesKitsTest, SecondSaleOfTheDayAddsToTheKitsRow) {
  SellKit({.doc_no = "INV1"});
  SellKit({.doc_no = "INV2"});
  // The first sale is committed before the second is posted, so the second finds the kit's row and
  // takes the update branch.
  ASSERT_TRUE(Post("POSCSH", "INV1"));
  s.Commit();
  ASSERT_TRUE(Post("POSCSH", "INV2"));
  s.Commit();
  EXPECT_EQ(s.Number("SELECT COUNT(*) FROM STKKitSales"), 1);
  EXPECT_DOUBLE_EQ(KitSales("SaleQty"), 2);
  EXPECT_DOUBLE_EQ(KitSales("SaleExcl"), 120);
  EXPECT_DOUBLE_EQ(KitSales("RebateExcl"), 2.5);
  // 10 less two of A for each of the two sales.
  EXPECT_DOUBLE_EQ(Onhand("A"), 6);
}

TEST_F(SalesKitsTest, ComponentWithoutVatStillTakesItsCostShare) {
  // Equal costs with and without VAT give B a rate of zero, which must affect its tax only and not
  // its share of the kit.
  s.f.Exec("UPDATE STKMaster SET [AvgCostIncl] = [AvgCostExcl] WHERE [StockCode] = 'B'");
  SellKit({});
  ASSERT_TRUE(Post());
  s.Commit();
  EXPECT_DOUBLE_EQ(Movement("Amount", "B"), 30);
  EXPECT_DOUBLE_EQ(Movement("Price", "B"), 30);
  EXPECT_DOUBLE_EQ(Movement("TaxRate", "B"), 0);
  EXPECT_DOUBLE_EQ(Movement("TaxAmount", "B"), 0);
  EXPECT_DOUBLE_EQ(Stat("SaleCostex", "B"), 20);
}

TEST_F(SalesKitsTest, KitWithoutCostSharesByQuantity) {
  // With every cost at zero there is no total to divide by, so the pieces decide: A takes 60 x 2 /
  // 3 = 40 and B 60 x 1 / 3 = 20.
  s.f.Exec("UPDATE STKMaster SET [AvgCostExcl] = 0, [AvgCostIncl] = 0");
  SellKit({});
  ASSERT_TRUE(Post());
  s.Commit();
  EXPECT_NEAR(Movement("Amount", "A"), 40, 1e-9);
  EXPECT_NEAR(Movement("Amount", "B"), 20, 1e-9);
  EXPECT_DOUBLE_EQ(Movement("Price", "A"), 40);
}

TEST_F(SalesKitsTest, AccountReturnRaisesTheComponentsAndCountsThemBack) {
  SellKit({.tx_tp = "POSART", .doc_no = "CRN1", .account = "D001", .dr_cr = "C"});
  ASSERT_TRUE(Post("POSART", "CRN1"));
  s.Commit();
  // Stock goes up, 10 + 2 for A and 0 + 1 for B, while the components' daily sales figures go down
  // by the same pieces and amounts.
  EXPECT_DOUBLE_EQ(Onhand("A"), 12);
  EXPECT_DOUBLE_EQ(Onhand("B"), 1);
  EXPECT_DOUBLE_EQ(Stat("SaleQty", "A"), -2);
  EXPECT_DOUBLE_EQ(Stat("SaleExcl", "A"), -30);
  EXPECT_DOUBLE_EQ(Stat("RebateExcl", "A"), -1);
  EXPECT_EQ(s.Text("SELECT [DrCr] FROM STKTxan WHERE [StockCode] = 'A'"), "D");
  // Returns count in the sale columns of the kit's day.
  EXPECT_DOUBLE_EQ(KitSales("SaleQty"), 1);
  EXPECT_DOUBLE_EQ(KitSales("ReturnQty"), 0);
}

TEST_F(SalesKitsTest, KitWithoutComponentsWritesNothing) {
  s.Item({.code = "KIT2"});
  s.Header({});
  s.Line({.code = "KIT2", .type = "K", .qty = 1, .total_excl = 60});
  // Posting succeeds with an empty batch: the kit line does not fall back to moving stock of KIT2
  // itself.
  ASSERT_TRUE(Post());
  EXPECT_TRUE(s.session().batch.Empty(1));
}

TEST_F(SalesKitsTest, ComponentMissingAtTheSourceBranchFailsTheDocument) {
  // The components are looked up at the source branch, where they were not set up. The first one,
  // A, already ends the document, so the message names it and not B.
  SellKit({.source_branch = "002"});
  EXPECT_FALSE(Post());
  EXPECT_EQ(s.session().trig.ReturnMsg,
            "[HQ-POSCSH-019] System Error : Kit Child Item NOT Found : Main Stock Code : KIT1 - "
            "KitStock Code : A - KitLink Code  : ");
}

TEST_F(SalesKitsTest, KitLineWithoutWarehouseFailsAtTheComponentBalance) {
  SellKit({}, "");
  EXPECT_FALSE(Post());
  // A single recorded error shows that posting stopped at the first component and did not try the
  // next one.
  ASSERT_EQ(s.f.ui.errors.size(), 1u);
  EXPECT_EQ(s.f.ui.errors[0].ErrorNo, "100410");
  EXPECT_EQ(s.f.ui.errors[0].Routine, "ss_Kit_STKBALANCE");
  EXPECT_EQ(s.session().trig.ReturnMsg,
            "[ss_Kit_STKBALANCE] Error Writing KIT Balance 4 - Warehouse Code is Blank");
}

struct KitReadCase {
  const char* name;
  const char* table;    // moved aside once the document is read
  const char* message;  // "no such table: X" stands for the engine's words
  const char* error_no;
};

// SalesKitsTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class KitReadFailureTest : public SalesKitsTest,
                           public ::testing::WithParamInterface<KitReadCase> {};

// A read of the explosion that fails stops the document with the database's
// message: it is never taken for a kit without components, a missing
// component or nothing on hand.
TEST_P(KitReadFailureTest, FailsTheDocumentWithTheDatabasesMessage) {
  SellKit({});
  // Post is not used here, because its own read of the document would then run with the table
  // already gone.
  doc = s.Read("POSCSH", "INV1");
  ClearSQL(s.session().batch);
  TableChanges changes(s.f.company());
  changes.MoveAside(GetParam().table);

  EXPECT_FALSE(poscsh_Write_Stock(s.session(), doc, s.writers()));

  EXPECT_EQ(s.session().trig.ReturnMsg, InEngineWords(s.f.company(), GetParam().message));
  ASSERT_EQ(s.f.ui.errors.size(), 1u);
  EXPECT_EQ(s.f.ui.errors[0].ErrorNo, GetParam().error_no);
}

// The cases follow the explosion's reads: the component list, each component's master record, then
// its stock on hand. The routine named in each message shows which read failed.
INSTANTIATE_TEST_SUITE_P(
    Reads, KitReadFailureTest,
    ::testing::Values(
        KitReadCase{"Components", "STKKitMaster",
                    "[poscsh_KITProcess] SQL Error on Table: STKKitMaster :-no such table: "
                    "STKKitMaster",
                    "100155"},
        KitReadCase{"ComponentMaster", "STKMaster",
                    "[poscsh_Kit_Get_STKMASTER] SQL Error on Table: STKMASTER :-no such table: "
                    "STKMaster",
                    "100160"},
        KitReadCase{"ComponentOnhand", "STKBalance",
                    "[poscsh_Get_Onhand] SQL Error on Table: STKBalance :-no such table: "
                    "STKBalance",
                    "999999"}),
    [](const ::testing::TestParamInfo<KitReadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace halhq::testing
