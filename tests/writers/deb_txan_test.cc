/*
 * Checks how TDebTxan turns its public fields into one INSERT for the DEBTxan ledger table. A test
 * fills a valid sale, changes a few fields, calls GenerateSQL for the result text and, when that
 * is "0", takes the statement from ReturnSQL. The statement is then compared as text or run
 * through the session's batch, and the row is read back from the fixture's database. The writer
 * keeps its field values between calls, so a test can alter one field and generate again. The
 * parameterised suites apply one change per case to the same valid sale.
 */
#include "writers/deb_txan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "support/session_fixture.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using ::halhq::testing::SessionFixture;

class DebTxanTest : public ::testing::Test {
 protected:
  // An account sale of 115.00 with every check satisfied.
  void FillSale() {
    txan.Prepare();
    txan.CO = "01";
    txan.Branch = "001";
    txan.DebtorType = "D";
    txan.Account = "ACC001";
    txan.TranDate = "2025/03/01";
    txan.AP = 7;
    txan.DocNo = "INV0001";
    txan.TxTp = "POSASL";
    txan.Details = "Sale";
    txan.Amount = 115;
    txan.DCURR = 115;
    txan.DrCr = "D";
  }

  // ASSERT_TRUE inside a helper leaves only the helper, not the calling test. After a failed
  // statement the test therefore goes on to its own read, and the SQL streamed here shows which
  // statement was refused.
  void Execute(const std::string& sql) {
    AddSQL(f.session.batch, sql, "NEW");
    ASSERT_TRUE(hal_ExecSQL(f.session)) << sql;
  }

  // Must stay declared before txan: members are built in declaration order and txan takes its
  // connection and clock from f. Destruction runs the other way, so the writer goes before the
  // session it refers to.
  SessionFixture f;
  TDebTxan txan{f.company(), f.clock};
};

// Sets the fields that FillSale leaves out, so that each column in the expected text has a value
// chosen by the test. The D030 to DOver figures are all different (1 to 6, then 7.5), so two
// swapped columns among them would show.
TEST_F(DebTxanTest, WritesEveryColumnInOrder) {
  FillSale();
  txan.SubAccount = "SUB1";
  txan.SourceBranch = "002";
  txan.TxNo = 12;
  txan.DocType = "I";
  // The quote tests escaping in both directions: the statement must hold 'REF''1' and the stored
  // row must read back as REF'1.
  txan.Reference = "REF'1";
  txan.VATAmount = 15;
  txan.VATRate = 15;
  txan.VATCode = "S";
  txan.Balance = 115;
  txan.D030 = 1;
  txan.D060 = 2;
  txan.D090 = 3;
  txan.D120 = 4;
  txan.D150 = 5;
  txan.D180 = 6;
  txan.DOver = 7.5;
  txan.DTODate = "2025/03/01";
  txan.DTOTime = "10:11:12";
  txan.DTOUser = "CLERK";
  txan.DTOMacID = "PC-7";
  txan.BaseDocType = "Q";
  txan.BaseDocNo = "Q0001";
  txan.BaseDocDate = "2025/02/28";
  txan.Discount = 1.25;
  txan.DiscVATRate = 15;
  txan.DiscVATAmount = 0.19;
  txan.TermCode = "30D";
  txan.PaymentDue = "2025/03/31";
  txan.PaymentMethod = "EFT";
  txan.PaymentRef = "PR1";
  txan.PaidAmount = 0.5;
  txan.PaymentStatus = "O";
  txan.PreviousPost = "Y";
  txan.GLTrace = 42;
  txan.TargetDocType = "C";
  txan.TargetDocNo = "CRN1";
  txan.PaymentDate = "2025/03/05";
  txan.PaymentBank = "BANK";
  txan.NotePad = "note";
  txan.GLAccNo = 1000;
  txan.PostingDate = "2025/03/02";
  txan.ProductionDate = "2025/01/01";
  txan.ReasonCode = "RC";
  txan.DealRangeDays = 14;
  txan.GLSubAccNo = 3;

  ASSERT_EQ(txan.GenerateSQL(), "0");
  // Compares the whole statement, so the column list and the value list are both pinned in order;
  // Notepad, for example, comes before PaymentBank. Numbers are quoted like texts and carry no
  // padding: 115 gives '115' and 0.19 gives '0.19'.
  EXPECT_EQ(txan.ReturnSQL(),
            "INSERT INTO DEBTxan ( [CO], [Branch], [DebtorType], [Account], [SubAccount], "
            "[SourceBranch], [TxNo], [TranDate], [AP], [DocType], [DocNo], [Reference], [TxTp], "
            "[Details], [Amount], [DrCr], [VATAmount], [VATRate], [VATCode], [Balance], [DCurr], "
            "[D030], [D060], [D090], [D120], [D150], [D180], [DOver], [DTODate], [DTOTime], "
            "[DTOUser], [DTOMacID], [BaseDocType], [BaseDocNo], [BaseDocDate], [Discount], "
            "[DiscVATRate], [DiscVATAmount], [TermCode], [PaymentDue], [PaymentMethod], "
            "[PaymentRef], [PaidAmount], [PaymentStatus], [Previouspost], [Gltrace], "
            "[TargetdocType], [TargetDocNo], [PaymentDate], [Notepad], [PaymentBank], [GLAccNo], "
            "[PostingDate], [ProductionDate], [ReasonCode], [DealRangeDays], [GLSubAccNo] ) "
            "VALUES ( '01','001','D','ACC001','SUB1','002','12','2025/03/01','7','I','INV0001',"
            "'REF''1','POSASL','Sale','115','D','15','15','S','115','115','1','2','3','4','5','6',"
            "'7.5','2025/03/01','10:11:12','CLERK','PC-7','Q','Q0001','2025/02/28','1.25','15',"
            "'0.19','30D','2025/03/31','EFT','PR1','0.5','O','Y','42','C','CRN1','2025/03/05',"
            "'note','BANK','1000','2025/03/02','2025/01/01','RC','14','3')");

  // The text comparison can't tell whether the table has these columns. Running the statement
  // does, and the read back shows that quoted numbers arrive as 115 and 7.5.
  Execute(txan.ReturnSQL());
  EXPECT_EQ(f.Rows("SELECT [Reference], [Amount], [DOver], [Gltrace], [Notepad], [PaymentBank], [GLSubAccNo] FROM DEBTxan", "|"),
            "REF'1|115|7.5|42|note|BANK|3");
}

// One change to a valid sale and the result it must give. The name becomes part of the test's
// name, so it has to be unique in the suite and made of letters and digits.
struct ValidationCase {
  const char* name;
  std::function<void(TDebTxan&)> change;
  const char* result;
};

class DebTxanValidationTest : public DebTxanTest,
                              public ::testing::WithParamInterface<ValidationCase> {};

// The checks don't stop at the first failure: a later failing check replaces the message of an
// earlier one. With the company and the debit/credit side both blank the result is number 8, not
// number 1.
TEST_P(DebTxanValidationTest, ReportsLastFailingCheck) {
  FillSale();
  GetParam().change(txan);
  EXPECT_EQ(txan.GenerateSQL(), GetParam().result);
  // A refused row must leave no statement behind that a caller could still add to a batch.
  if (std::string(GetParam().result) != "0") {
    EXPECT_EQ(txan.ReturnSQL(), "");
  }
}

// The blank cases mix "", a space and a tab, because text made of white space counts as blank too.
// Each single-fault case pins its own message number, and the last two cases combine faults to pin
// which message wins.
INSTANTIATE_TEST_SUITE_P(
    Checks, DebTxanValidationTest,
    ::testing::Values(ValidationCase{"Valid", [](TDebTxan&) {}, "0"},
                      ValidationCase{"CompanyBlank", [](TDebTxan& w) { w.CO = " "; },
                                     "1 - Company Code is Blank"},
                      ValidationCase{"BranchBlank", [](TDebTxan& w) { w.Branch = ""; },
                                     "2 - Branch Code is Blank"},
                      ValidationCase{"AccountBlank", [](TDebTxan& w) { w.Account = "\t"; },
                                     "3 - Debtor Account Code is Blank"},
                      ValidationCase{"TranDateBlank", [](TDebTxan& w) { w.TranDate = ""; },
                                     "4 - Transaction Date is Blank"},
                      ValidationCase{"PeriodZero", [](TDebTxan& w) { w.AP = 0; },
                                     "5 - Accounting Period is Blank"},
                      ValidationCase{"TxTpBlank", [](TDebTxan& w) { w.TxTp = ""; },
                                     "6 - Transaction Type is Blank"},
                      ValidationCase{"ZeroAmountNotForced", [](TDebTxan& w) { w.Amount = 0; },
                                     "7 - The Transaction Amount is Zero"},
                      ValidationCase{"ZeroAmountLowerCaseN",
                                     [](TDebTxan& w) {
                                       // A zero amount is stopped under the value Prepare leaves
                                       // in ForceZeroPost, but a lower-case "n" lets it through,
                                       // just as "Y" does. The comparison is thus case-sensitive,
                                       // and this case holds that in place.
                                       w.Amount = 0;
                                       w.ForceZeroPost = "n";
                                     },
                                     "0"},
                      ValidationCase{"ZeroAmountForced",
                                     [](TDebTxan& w) {
                                       w.Amount = 0;
                                       w.ForceZeroPost = "Y";
                                     },
                                     "0"},
                      ValidationCase{"DrCrBlank", [](TDebTxan& w) { w.DrCr = ""; },
                                     "8 - Debit/Credit Indicator is Blank"},
                      ValidationCase{"CompanyAndDrCrBlank",
                                     [](TDebTxan& w) {
                                       w.CO = "";
                                       w.DrCr = "";
                                     },
                                     "8 - Debit/Credit Indicator is Blank"},
                      ValidationCase{"CompanyBlankAndZeroAmount",
                                     [](TDebTxan& w) {
                                       // The amount check comes after the company check, so
                                       // message 7 replaces message 1.
                                       w.CO = "";
                                       w.Amount = 0;
                                     },
                                     "7 - The Transaction Amount is Zero"}),
    [](const ::testing::TestParamInfo<ValidationCase>& param) { return param.param.name; });

class DebTxanZeroPostTest : public DebTxanTest,
                            public ::testing::WithParamInterface<const char*> {};

// Goes further than the validation cases: a zero that is let through must reach the table as 0.
// The searched fragment spans type, details, amount and side, so '0' is found in the amount's
// place and not in some other numeric column.
TEST_P(DebTxanZeroPostTest, ForcedZeroAmountIsWritten) {
  FillSale();
  txan.Amount = 0;
  txan.DCURR = 0;
  txan.ForceZeroPost = GetParam();
  ASSERT_EQ(txan.GenerateSQL(), "0");
  EXPECT_NE(txan.ReturnSQL().find("'POSASL','Sale','0','D'"), std::string::npos);
  Execute(txan.ReturnSQL());
  EXPECT_EQ(f.Scalar("SELECT [Amount] FROM DEBTxan WHERE [DocNo] = 'INV0001'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Flags, DebTxanZeroPostTest, ::testing::Values("Y", "n"));

// The first call fails on the type, yet the defaults are already filled in afterwards, so a failed
// GenerateSQL still changes the object. PostingDate copies TranDate (2025/03/01), while the stamp
// date comes from the fixture's clock (2025/03/02).
TEST_F(DebTxanTest, BlankPostingDateAndStampTakeDefaults) {
  FillSale();
  txan.TxTp = "";
  EXPECT_EQ(txan.GenerateSQL(), "6 - Transaction Type is Blank");
  EXPECT_EQ(txan.PostingDate, "2025/03/01");
  EXPECT_EQ(txan.DTOUser, "SYSTEM");

  // Only the type is repaired here. The defaults filled by the failed call are still in the fields
  // and go into the row.
  txan.TxTp = "POSASL";
  ASSERT_EQ(txan.GenerateSQL(), "0");
  Execute(txan.ReturnSQL());
  EXPECT_EQ(f.Rows("SELECT [PostingDate], [TranDate], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [Previouspost] FROM DEBTxan", "|"),
            "2025/03/01|2025/03/01|2025/03/02|08:04:09|SYSTEM|0000000000|N");
}

// The payment half of a cash sale: a few properties changed, no Prepare.
TEST_F(DebTxanTest, SecondCallWithoutPrepareWritesSecondRow) {
  FillSale();
  txan.TxTp = "POSCSH";
  ASSERT_EQ(txan.GenerateSQL(), "0");
  // Kept as a copy, because the second GenerateSQL builds another statement in the same writer.
  const std::string sale = txan.ReturnSQL();
  txan.TxTp = "POSPMC";
  txan.DrCr = "C";
  txan.Details = "PAYMENT FOR Sale";
  // The first call filled DTOTime with 08:04:09. An explicit value replaces it, and the second
  // call leaves that value alone, so the two rows differ in time.
  txan.DTOTime = "08:00:00";
  ASSERT_EQ(txan.GenerateSQL(), "0");

  AddSQL(f.session.batch, sale, "NEW");
  // The empty last argument adds to the statement already queued with "NEW", so both rows are
  // written by one hal_ExecSQL.
  AddSQL(f.session.batch, txan.ReturnSQL(), "");
  ASSERT_TRUE(hal_ExecSQL(f.session));
  EXPECT_EQ(f.Rows("SELECT [TxTp], [DrCr], [Amount], [Account], [DTOTime], [Details] FROM DEBTxan ORDER BY [RecID]"),
            "POSCSH D 115 ACC001 08:04:09 Sale,POSPMC C 115 ACC001 08:00:00 PAYMENT FOR Sale");
}

// Every text of the ledger row, given longer than its column, is written cut
// to the column's width.
TEST_F(DebTxanTest, OverLongTextsAreCutToTheirColumns) {
  using testing::TextColumn;
  // Pairs each field with its column, since the spellings can differ (PreviousPost and
  // Previouspost). The same list fills the fields and checks the row, so a new text column needs
  // just one entry here.
  const std::vector<TextColumn<TDebTxan>> texts = {
      {&TDebTxan::CO, "CO"},
      {&TDebTxan::Branch, "Branch"},
      {&TDebTxan::DebtorType, "DebtorType"},
      {&TDebTxan::Account, "Account"},
      {&TDebTxan::SubAccount, "SubAccount"},
      {&TDebTxan::SourceBranch, "SourceBranch"},
      {&TDebTxan::TranDate, "TranDate"},
      {&TDebTxan::DocType, "DocType"},
      {&TDebTxan::DocNo, "DocNo"},
      {&TDebTxan::Reference, "Reference"},
      {&TDebTxan::Details, "Details"},
      {&TDebTxan::TxTp, "TxTp"},
      {&TDebTxan::VATCode, "VATCode"},
      {&TDebTxan::DTODate, "DTODate"},
      {&TDebTxan::DTOTime, "DTOTime"},
      {&TDebTxan::DTOUser, "DTOUser"},
      {&TDebTxan::DTOMacID, "DTOMacID"},
      {&TDebTxan::BaseDocType, "BaseDocType"},
      {&TDebTxan::BaseDocNo, "BaseDocNo"},
      {&TDebTxan::BaseDocDate, "BaseDocDate"},
      {&TDebTxan::TermCode, "TermCode"},
      {&TDebTxan::PaymentDue, "PaymentDue"},
      {&TDebTxan::PaymentMethod, "PaymentMethod"},
      {&TDebTxan::PaymentRef, "PaymentRef"},
      {&TDebTxan::PaymentStatus, "PaymentStatus"},
      {&TDebTxan::PreviousPost, "Previouspost"},
      {&TDebTxan::TargetDocType, "TargetdocType"},
      {&TDebTxan::TargetDocNo, "TargetDocNo"},
      {&TDebTxan::PaymentDate, "PaymentDate"},
      {&TDebTxan::PaymentBank, "PaymentBank"},
      {&TDebTxan::PostingDate, "PostingDate"},
      {&TDebTxan::ProductionDate, "ProductionDate"},
      {&TDebTxan::ReasonCode, "ReasonCode"},
  };
  // Has to come before GiveOverLong, or the short sale values would overwrite the long ones.
  FillSale();
  testing::GiveOverLong(txan, texts);
  txan.DrCr = "D";
  ASSERT_EQ(txan.GenerateSQL(), "0");
  Execute(txan.ReturnSQL());
  testing::ExpectCutToColumns(f, "DEBTxan", texts);
}

}  // namespace
}  // namespace halhq
