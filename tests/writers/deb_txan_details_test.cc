/*
 * Checks the writer that records the allocation of one debtor document to another. GenerateSQL
 * validates the fields, reads the target's ledger row and document header through the company
 * connection, and builds two mirrored DEBTxanDetails inserts followed by updates of the target's
 * balances. The tests fill a valid allocation, optionally add target rows first, since the lookup
 * happens inside GenerateSQL, and then compare the text or run it and read the tables. Any error
 * must leave ReturnSQL empty.
 */
#include "writers/deb_txan_details.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

#include <functional>
#include <string>
#include <vector>

#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "support/session_fixture.h"
#include "writers/column_widths.h"

namespace halhq {
namespace {

using ::halhq::testing::SessionFixture;

// The start shared by both inserts. The values expected in the tests follow this column order, so
// a column moved here has to move there too.
constexpr char kInsert[] =
    "INSERT INTO DEBTxanDetails ( [CO], [Branch], [DebtorType], [Account], [SourceDocNo], "
    "[SourceTxTp], [SourceTxNo], [AP], [TranDate], [TxTp], [TxNo], [DocNo], [DocDate], "
    "[DocAmount], [DocVATAmount], [DrCr], [Reference], [Details], [AllocAmount], [Balance], "
    "[DCurr], [D030], [D060], [D090], [D120], [D150], [D180], [DOver], [DTODate], [DTOTime], "
    "[DTOUser], [DTOMacID], [PostingDate] ) VALUES ( ";

// Splits the SQL into its lines without their line ends: "a\r\nb\r\n" gives a and b. A last line
// without CR LF is not returned but makes the check below fail, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Each step moves start past the two characters of the line end, so after the last one it equals
  // the size of the text.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

// The source fields describe the payment and the others the invoice, with different numbers, types
// and dates on the two sides, so that a field left unswapped in the mirror row is noticed.
class DebTxanDetailsTest : public ::testing::Test {
 protected:
  // Payment PAY0001 allocates 30.10 to invoice INV0001 of account ACC001.
  void FillAllocation() {
    alloc.Prepare();
    alloc.CO = "01";
    alloc.Branch = "001";
    alloc.DebtorType = "D";
    alloc.Account = "ACC001";
    alloc.SourceDocNo = "PAY0001";
    alloc.SourceTxTp = "DEBPMT";
    alloc.SourceTxNo = 5;
    alloc.AP = 7;
    alloc.TranDate = "2025/03/02";
    alloc.TxTp = "POSASL";
    alloc.TxNo = 9;
    alloc.DocNo = "INV0001";
    alloc.DocDate = "2025/03/01";
    alloc.DocAmount = 115;
    alloc.DocVATAmount = 15;
    alloc.DrCr = "C";
    // The apostrophe makes the SQL double it; the tables must hold it single again.
    alloc.Reference = "O'Neil";
    alloc.Details = "Payment";
    alloc.AllocAmount = 30.1;
    // 115 - 30.1, the allocation's own balance. The target rows of AddTargets hold 100 instead, so
    // the expected 69.9 can only come from the balance read from the table.
    alloc.Balance = 84.9;
    alloc.DCurr = 84.9;
    alloc.PostingDate = "2025/03/02";
    // Date and time are longer than what is written: the rows get 2025/03/02 and 10:11:12.
    alloc.DTODate = "2025/03/02 10:11:12";
    alloc.DTOTime = "10:11:12.345";
    alloc.DTOUser = "CLERK";
    alloc.DTOMacID = "PC-7";
  }

  // The invoice's ledger row (RecID 2) and document header (RecID 3), each
  // with balance 100 and nothing paid, behind rows of other documents.
  void AddTargets(const std::string& txtp = "POSASL") {
    // INV0000 comes first, so a lookup that ignored the document number would change RecID 1 and
    // not 2.
    f.Exec(
        "INSERT INTO DEBTxan ([CO], [Branch], [Account], [TxTp], [DocNo], [Balance], "
        "[PaidAmount]) VALUES ('01','001','ACC001','POSASL','INV0000',50,0);"
        "INSERT INTO DEBTxan ([CO], [Branch], [Account], [TxTp], [DocNo], [Balance], "
        "[PaidAmount]) VALUES ('01','001','ACC001','" +
        txtp + "','INV0001',100,0);");
    // The second header has the target's document number but branch 002, so the lookup must match
    // the branch as well. The target gets RecID 3 here and 2 in the ledger, which shows up an id
    // used for the wrong table.
    f.Exec(
        "INSERT INTO DOCHeader ([CO], [Branch], [Account], [TxTp], [DocNo], [Balance], [Paid]) "
        "VALUES ('01','001','ACC001','POSASL','INV0000',50,0);"
        "INSERT INTO DOCHeader ([CO], [Branch], [Account], [TxTp], [DocNo], [Balance], [Paid]) "
        "VALUES ('01','002','ACC001','POSASL','INV0001',100,0);"
        "INSERT INTO DOCHeader ([CO], [Branch], [Account], [TxTp], [DocNo], [Balance], [Paid]) "
        "VALUES ('01','001','ACC001','" +
        txtp + "','INV0001',100,0);");
  }

  // Runs the whole text, up to four statements, as one entry of the batch. A failed ASSERT ends
  // only this helper; the calling test goes on.
  void Execute(const std::string& sql) {
    AddSQL(f.session.batch, sql, "NEW");
    ASSERT_TRUE(hal_ExecSQL(f.session)) << sql;
  }

  // Declared before alloc, whose constructor takes the connection and the clock from it.
  SessionFixture f;
  TDebTxanDetails alloc{f.company(), f.clock};
};

// The second insert swaps document number, type, transaction number and date between source and
// target and turns C into D, while the amounts stay the same. The target moves from 100 to 69.9,
// with 30.1 paid.
TEST_F(DebTxanDetailsTest, AllocationWritesBothRowsAndMovesTheTargetBalances) {
  AddTargets();
  FillAllocation();
  ASSERT_EQ(alloc.GenerateSQL(), "0");
  EXPECT_EQ(alloc.ReturnSQL(),
            std::string(kInsert) +
                "'01','001','D','ACC001','PAY0001','DEBPMT','5','7','2025/03/02','POSASL','9',"
                "'INV0001','2025/03/01','115','15','C','O''Neil','Payment','30.1','84.9','84.9',"
                "'0','0','0','0','0','0','0','2025/03/02','10:11:12','CLERK','PC-7',"
                "'2025/03/02');\r\n" +
                kInsert +
                "'01','001','D','ACC001','INV0001','POSASL','9','7','2025/03/01','DEBPMT','5',"
                "'PAY0001','2025/03/02','115','15','D','O''Neil','Payment','30.1','84.9','84.9',"
                "'0','0','0','0','0','0','0','2025/03/02','10:11:12','CLERK','PC-7',"
                "'2025/03/02');\r\n"
                "UPDATE DEBTxan SET  Balance = '69.9', PaidAmount = '30.1' WHERE RecID = '2';\r\n"
                "UPDATE DOCHeader SET  Balance = '69.9', Paid = '30.1' WHERE RecID = '3';\r\n");

  Execute(alloc.ReturnSQL());
  // The other documents' rows must keep their balances of 50 and 100, here and in the headers
  // below.
  EXPECT_EQ(f.Rows("SELECT [DocNo], [Balance], [PaidAmount] FROM DEBTxan ORDER BY [RecID]"),
            "INV0000 50 0,INV0001 69.9 30.1");
  EXPECT_EQ(f.Rows("SELECT [Branch], [Balance], [Paid] FROM DOCHeader ORDER BY [RecID]"),
            "001 50 0,002 100 0,001 69.9 30.1");
  EXPECT_EQ(f.Rows("SELECT [SourceDocNo], [TxTp], [DrCr], [AllocAmount], [Reference] FROM DEBTxanDetails ORDER BY [RecID]"),
            "PAY0001 POSASL C 30.1 O'Neil,INV0001 DEBPMT D 30.1 O'Neil");
}

// A DEBTKO target gets its ledger row updated but no header, so the text has three lines: two
// inserts and one update.
TEST_F(DebTxanDetailsTest, DebtorTakeOnHasNoDocumentHeader) {
  AddTargets("DEBTKO");
  FillAllocation();
  alloc.TxTp = "DEBTKO";
  f.Exec("DROP TABLE DOCHeader");  // proves the header is not even read
  ASSERT_EQ(alloc.GenerateSQL(), "0");
  const std::vector<std::string> lines = Lines(alloc.ReturnSQL());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2],
            "UPDATE DEBTxan SET  Balance = '69.9', PaidAmount = '30.1' WHERE RecID = '2';");
}

// A target found in neither table is no error: the updates are left out and both allocation rows
// are still written.
TEST_F(DebTxanDetailsTest, WithoutTargetRowsOnlyTheAllocationRowsAreWritten) {
  FillAllocation();
  ASSERT_EQ(alloc.GenerateSQL(), "0");
  const std::vector<std::string> lines = Lines(alloc.ReturnSQL());
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 tests whether the line starts with the text.
  EXPECT_EQ(lines[0].rfind(kInsert, 0), 0u);
  EXPECT_EQ(lines[1].rfind(kInsert, 0), 0u);
  Execute(alloc.ReturnSQL());
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM DEBTxanDetails"), "2");
}

// A user of one space counts as blank, like an empty one. The default machine number here has
// eight zeros, while the DEBBalance writer's has ten.
TEST_F(DebTxanDetailsTest, BlankStampTakesDefaults) {
  FillAllocation();
  alloc.DTODate = "";
  alloc.DTOTime = "";
  alloc.DTOUser = " ";
  alloc.DTOMacID = "";
  ASSERT_EQ(alloc.GenerateSQL(), "0");
  Execute(alloc.ReturnSQL());
  // DISTINCT joins equal rows, so a single result proves that both allocation rows carry the same
  // stamp.
  EXPECT_EQ(f.Rows("SELECT DISTINCT [DTODate], [DTOTime], [DTOUser], [DTOMacID] FROM DEBTxanDetails", "|"),
            "2025/03/02|08:04:09|SYSTEM|00000000");
}

// dr_cr is the value given to the writer; the other two are what the payment's row and the
// invoice's row must then hold.
struct DirectionCase {
  const char* dr_cr;
  const char* source_row;
  const char* mirror_row;
};

class DebTxanDetailsDirectionTest : public DebTxanDetailsTest,
                                    public ::testing::WithParamInterface<DirectionCase> {};

// The rows are told apart by SourceDocNo, which is PAY0001 in the source row and INV0001 in the
// mirror row.
TEST_P(DebTxanDetailsDirectionTest, MirrorRowReversesTheDirection) {
  FillAllocation();
  alloc.DrCr = GetParam().dr_cr;
  ASSERT_EQ(alloc.GenerateSQL(), "0");
  Execute(alloc.ReturnSQL());
  EXPECT_EQ(f.Scalar("SELECT [DrCr] FROM DEBTxanDetails WHERE [SourceDocNo] = 'PAY0001'"),
            GetParam().source_row);
  EXPECT_EQ(f.Scalar("SELECT [DrCr] FROM DEBTxanDetails WHERE [SourceDocNo] = 'INV0001'"),
            GetParam().mirror_row);
}

// A blank direction is stored blank in the source row but gives C in the mirror row, the same as D
// does.
INSTANTIATE_TEST_SUITE_P(Directions, DebTxanDetailsDirectionTest,
                         ::testing::Values(DirectionCase{"C", "C", "D"},
                                           DirectionCase{"D", "D", "C"},
                                           DirectionCase{"", "", "C"}));

// One change to the valid allocation and the complete text GenerateSQL must then return.
struct ValidationCase {
  const char* name;
  std::function<void(TDebTxanDetails&)> change;
  const char* result;
};

class DebTxanDetailsValidationTest : public DebTxanDetailsTest,
                                     public ::testing::WithParamInterface<ValidationCase> {};

// The checks do not stop at the first failure, so the result names the failing check with the
// highest number.
TEST_P(DebTxanDetailsValidationTest, ReportsLastFailingCheck) {
  FillAllocation();
  GetParam().change(alloc);
  EXPECT_EQ(alloc.GenerateSQL(), GetParam().result);
  if (std::string(GetParam().result) != "0") {
    EXPECT_EQ(alloc.ReturnSQL(), "");
  }
}

// Spaces and tabs count as blank too, as the company and source type cases show. Each single case
// trips one check; the last two trip a pair to fix which one is reported.
INSTANTIATE_TEST_SUITE_P(
    Checks, DebTxanDetailsValidationTest,
    ::testing::Values(
        ValidationCase{"Valid", [](TDebTxanDetails&) {}, "0"},
        ValidationCase{"CompanyBlank", [](TDebTxanDetails& w) { w.CO = " "; },
                       "1 - Company Code is Blank"},
        ValidationCase{"BranchBlank", [](TDebTxanDetails& w) { w.Branch = ""; },
                       "2 - Branch Code is Blank"},
        ValidationCase{"AccountBlank", [](TDebTxanDetails& w) { w.Account = ""; },
                       "3 - Debtor Account Code is Blank"},
        ValidationCase{"SourceDocNoBlank", [](TDebTxanDetails& w) { w.SourceDocNo = ""; },
                       "4 - Source Document Number is Blank"},
        ValidationCase{"SourceTxTpBlank", [](TDebTxanDetails& w) { w.SourceTxTp = "\t"; },
                       "5 - Source Txan Type is Blank"},
        ValidationCase{"DocNoBlank", [](TDebTxanDetails& w) { w.DocNo = ""; },
                       "6 - Document Number is Blank"},
        ValidationCase{"TxTpBlank", [](TDebTxanDetails& w) { w.TxTp = ""; },
                       "7 - Transaction Type is Blank"},
        ValidationCase{"AllocationZero", [](TDebTxanDetails& w) { w.AllocAmount = 0; },
                       "8 - Allocation Amount is Zero"},
        ValidationCase{"CompanyAndTxTpBlank",
                       [](TDebTxanDetails& w) {
                         // Checks 1 and 7 both fail, and 7 is reported.
                         w.CO = "";
                         w.TxTp = "";
                       },
                       "7 - Transaction Type is Blank"},
        ValidationCase{"AccountBlankAndAllocationZero",
                       [](TDebTxanDetails& w) {
                         // A text check and the amount check fail together: 3 gives way to 8.
                         w.Account = "";
                         w.AllocAmount = 0;
                       },
                       "8 - Allocation Amount is Zero"}),
    [](const ::testing::TestParamInfo<ValidationCase>& param) { return param.param.name; });

// The result is written in SQLite's words; InEngineWords turns it into the text expected from the
// engine the test runs on.
struct LookupCase {
  const char* table;
  const char* result;
};

class DebTxanDetailsLookupTest : public DebTxanDetailsTest,
                                 public ::testing::WithParamInterface<LookupCase> {};

// One table is dropped while the other stays readable. The message must name the dropped one, so
// with DEBTxan gone, the readable DOCHeader must not replace the error with success.
TEST_P(DebTxanDetailsLookupTest, UnreadableTargetBecomesErrorNine) {
  AddTargets();
  FillAllocation();
  f.Exec(std::string("DROP TABLE ") + GetParam().table);
  EXPECT_EQ(alloc.GenerateSQL(), testing::InEngineWords(f.company(), GetParam().result));
  EXPECT_EQ(alloc.ReturnSQL(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DebTxanDetailsLookupTest,
    ::testing::Values(LookupCase{"DEBTxan", "9 - SQL Error Reading DEBTxan no such table: DEBTxan"},
                      LookupCase{"DOCHeader",
                                 "9 - SQL Error Reading DOCHeader no such table: DOCHeader"}));

// Every text of both allocation rows, given longer than its column, is
// written cut to the column's width.
TEST_F(DebTxanDetailsTest, OverLongTextsAreCutToTheirColumns) {
  using testing::TextColumn;
  // DrCr is not listed, because its value has to stay C for the source row and D for the mirror
  // row, which the last check uses to find the second row.
  const std::vector<TextColumn<TDebTxanDetails>> texts = {
      {&TDebTxanDetails::CO, "CO"},
      {&TDebTxanDetails::Branch, "Branch"},
      {&TDebTxanDetails::DebtorType, "DebtorType"},
      {&TDebTxanDetails::Account, "Account"},
      {&TDebTxanDetails::SourceDocNo, "SourceDocNo"},
      {&TDebTxanDetails::SourceTxTp, "SourceTxTp"},
      {&TDebTxanDetails::TranDate, "TranDate"},
      {&TDebTxanDetails::TxTp, "TxTp"},
      {&TDebTxanDetails::DocNo, "DocNo"},
      {&TDebTxanDetails::DocDate, "DocDate"},
      {&TDebTxanDetails::Reference, "Reference"},
      {&TDebTxanDetails::Details, "Details"},
      {&TDebTxanDetails::PostingDate, "PostingDate"},
      {&TDebTxanDetails::DTODate, "DTODate"},
      {&TDebTxanDetails::DTOTime, "DTOTime"},
      {&TDebTxanDetails::DTOUser, "DTOUser"},
      {&TDebTxanDetails::DTOMacID, "DTOMacID"},
  };
  // No targets are added, so the text holds the two inserts alone.
  FillAllocation();
  testing::GiveOverLong(alloc, texts);
  ASSERT_EQ(alloc.GenerateSQL(), "0");
  Execute(alloc.ReturnSQL());
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM DEBTxanDetails"), "2");
  // Without a condition the first row by RecID is read, which is the source row.
  testing::ExpectCutToColumns(f, "DEBTxanDetails", texts);
  // The mirror row takes document number, type and date from the opposite fields, so each column
  // needs its cut there too. The fields all got the same long text, which lets one expected value
  // serve both rows.
  testing::ExpectCutToColumns(f, "DEBTxanDetails", texts, "[DrCr] = 'D'");
}

}  // namespace
}  // namespace halhq
