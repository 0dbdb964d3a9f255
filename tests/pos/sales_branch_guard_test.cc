// "Already posted" means this document: the same company, source branch,
// type, number and account. Branches that share a debtor branch number their
// documents apart, so one branch's INV1 must never stop another's.
#include <gtest/gtest.h>

#include "pos_fixture.h"
#include "support/query_text.h"

namespace halhq::testing {
namespace {

// Branch 002 (whose debtors are those of branch 001, as every demo branch's)
// makes its own INV1 after branch 001's INV1 is posted.
TEST(SalesBranchGuardTest, AnotherBranchsDocumentOfTheSameNumberPostsOnce) {
  PosFixture f;
  f.AddDocument(CashSale("INV1", {{"BREAD700", 2, 17.99}}));
  f.RunQueue();
  ASSERT_EQ(f.TriggerStatus("INV1"), "9") << f.TriggerMessage("INV1");

  TestDoc branch2 = CashSale("INV1", {{"MILK2L", 1, 30}});
  branch2.header = {{"Branch", "002"}, {"SourceBranch", "002"}};
  branch2.line_extra = branch2.header;
  f.AddDocumentRows(branch2);
  f.session.ctx.ServiceBranch = "002";
  f.session.ctx.Branch = "002";
  f.LogIn();
  ASSERT_EQ(f.session.ctx.SHDEB, "001");
  for (int trigger = 0; trigger < 2; ++trigger) {
    f.Exec(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "002"},
                                         {"TxTp", "POSCSH"}, {"DocNo", "INV1"}}));
    f.RunQueue();
  }

  EXPECT_EQ(RowsText(f.company(),
                     "SELECT [Status], [Branch], [ReturnMsg] FROM SvrHQTrig ORDER BY [RecID]"),
            "9 001 Branch [001] : 1/1 - [POSCSH] -  INV1...DONE,"
            "9 002 Branch [002] : 1/1 - [POSCSH] -  INV1...DONE,"
            "9 002 Branch [002] : 1/1 - [POSCSH] -  INV1...DONE");
  // Each branch's sale and its payment, under the shared debtor branch.
  EXPECT_EQ(RowsText(f.company(), "SELECT [Branch], [SourceBranch], [TxTp], [Amount] FROM DEBTxan "
                                  "ORDER BY [SourceBranch], [TxTp]"),
            "001 001 POSCSH 35.98,001 001 POSPMC 35.98,001 002 POSCSH 30,001 002 POSPMC 30");
  EXPECT_EQ(f.Count("STKTxan", "[StockCode] = 'MILK2L'"), 1);
}

}  // namespace
}  // namespace halhq::testing
