/*
 * Builds the statements that allocate an amount between two debtor documents, and reads the
 * target's stored balances to do so. GenerateSQL validates and fills defaults, looks up the target
 * in up to two tables, then joins two mirrored allocation rows with an update for each target row
 * found. The text is stored only after both lookups succeed, so a failure leaves ReturnSQL empty.
 * The lookups see what is stored at that moment, not statements generated earlier and still
 * waiting to run.
 */
#include "writers/deb_txan_details.h"

#include "core/sql_text.h"
#include "writers/insert_statement.h"

namespace halhq {
namespace {

constexpr char kLineEnd[] = "\r\n";

}  // namespace

TDebTxanDetails::TDebTxanDetails(db::Connection& xDatabase, const Clock& clock)
    : database_(xDatabase), clock_(clock) {
  Prepare();
}

// Also called by the constructor, since the numeric members have no initializers and would
// otherwise start with indeterminate values.
void TDebTxanDetails::Prepare() {
  for (std::string* text : {&CO, &Branch, &DebtorType, &Account, &SourceDocNo, &SourceTxTp,
                            &TranDate, &TxTp, &DocNo, &DocDate, &DrCr, &Reference, &Details,
                            &PostingDate, &DTODate, &DTOTime, &DTOUser, &DTOMacID}) {
    text->clear();
  }
  for (double* number : {&DocAmount, &DocVATAmount, &AllocAmount, &Balance, &DCurr, &D030, &D060,
                         &D090, &D120, &D150, &D180, &DOver}) {
    *number = 0;
  }
  for (int* count : {&SourceTxNo, &AP, &TxNo}) *count = 0;
  return_sql_.clear();
}

std::string TDebTxanDetails::GenerateSQL() {
  return_sql_.clear();
  error_.Reset();
  Validate();
  ApplyDefaults();
  // Leaving here keeps an invalid request from reaching the database at all.
  if (error_.Failed()) return error_.Result();

  Target txan;
  Target header;
  // A failed first lookup skips the second, so error 9 names the table that failed first.
  if (!ReadTarget("DEBTxan", "TxTp", "PaidAmount", &txan)) return error_.Result();
  // For "DEBTKO" the lookup is never made, header.RecID stays 0, and the document update further
  // down drops out.
  if (TxTp != "DEBTKO" && !ReadTarget("DOCHeader", "TXTP", "Paid", &header)) {
    return error_.Result();
  }

  std::string text = AllocationRow(Side::kSource) + ";" + kLineEnd;
  text += AllocationRow(Side::kTarget) + ";" + kLineEnd;
  // A target row that was not found is no error: both allocation rows are still written, and just
  // this update is omitted.
  if (txan.RecID != 0) text += BalanceUpdate("DEBTxan", "PaidAmount", txan) + kLineEnd;
  if (header.RecID != 0) text += BalanceUpdate("DOCHeader", "Paid", header) + kLineEnd;
  return_sql_ = std::move(text);
  return error_.Result();
}

void TDebTxanDetails::Validate() {
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
  if (IsBlank(Account)) error_.Fail("3", "Debtor Account Code is Blank");
  if (IsBlank(SourceDocNo)) error_.Fail("4", "Source Document Number is Blank");
  if (IsBlank(SourceTxTp)) error_.Fail("5", "Source Txan Type is Blank");
  if (IsBlank(DocNo)) error_.Fail("6", "Document Number is Blank");
  if (IsBlank(TxTp)) error_.Fail("7", "Transaction Type is Blank");
  // Only exactly 0 is refused. A negative amount passes and moves the balances the opposite way.
  if (AllocAmount == 0) error_.Fail("8", "Allocation Amount is Zero");
}

void TDebTxanDetails::ApplyDefaults() {
  const LocalTime now = clock_.Now();
  if (IsBlank(DTODate)) DTODate = DateText(now);
  if (IsBlank(DTOTime)) DTOTime = TimeText(now);
  if (IsBlank(DTOUser)) DTOUser = "SYSTEM";
  if (IsBlank(DTOMacID)) DTOMacID = "00000000";
}

// The two tables name their type and paid columns differently, so the caller passes those names
// in; they go into the SQL unquoted and must be fixed identifiers. No matching row also returns
// true and leaves the target at its zero defaults.
bool TDebTxanDetails::ReadTarget(const std::string& table, const std::string& txtp_column,
                                 const std::string& paid_column, Target* target) {
  try {
    const db::ResultSet rs = database_.Query(
        "SELECT * FROM " + table + " WITH (NOLOCK) WHERE CO = " + QuotedStr(CO) +
        " AND Branch = " + QuotedStr(Branch) + " AND Account = " + QuotedStr(Account) + " AND " +
        txtp_column + " = " + QuotedStr(TxTp) + " AND DocNo = " + QuotedStr(DocNo));
    if (!rs.Empty()) {
      // If several rows match, the first one returned is used.
      target->RecID = rs.AsInt(0, "RecID");
      target->Balance = rs.AsDouble(0, "Balance");
      target->Paid = rs.AsDouble(0, paid_column);
    }
    return true;
  } catch (const db::DbError& e) {
    error_.Fail("9", "SQL Error Reading " + table + " " + e.what());
    return false;
  }
}

// The source side writes the properties as set; the target side exchanges
// the source and target document and reverses the direction.
std::string TDebTxanDetails::AllocationRow(Side side) const {
  const bool source = side == Side::kSource;
  InsertStatement row("DEBTxanDetails");
  row.AddText("CO", CO);
  row.AddText("Branch", Branch);
  row.AddText("DebtorType", DebtorType);
  row.AddText("Account", Account);
  row.AddText("SourceDocNo", source ? SourceDocNo : DocNo);
  row.AddText("SourceTxTp", source ? SourceTxTp : TxTp);
  row.Add("SourceTxNo", SqlInt(source ? SourceTxNo : TxNo));
  row.Add("AP", SqlInt(AP));
  row.AddText("TranDate", source ? TranDate : DocDate);
  row.AddText("TxTp", source ? TxTp : SourceTxTp);
  row.Add("TxNo", SqlInt(source ? TxNo : SourceTxNo));
  row.AddText("DocNo", source ? DocNo : SourceDocNo);
  row.AddText("DocDate", source ? DocDate : TranDate);
  row.Add("DocAmount", SqlNum(DocAmount));
  row.Add("DocVATAmount", SqlNum(DocVATAmount));
  // On the mirror "C" turns into "D", and any other value, "D" included, turns into "C".
  row.AddText("DrCr", source ? DrCr : (DrCr == "C" ? "D" : "C"));
  row.AddText("Reference", Reference);
  row.AddText("Details", Details);
  row.Add("AllocAmount", SqlNum(AllocAmount));
  row.Add("Balance", SqlNum(Balance));
  row.Add("DCurr", SqlNum(DCurr));
  row.Add("D030", SqlNum(D030));
  row.Add("D060", SqlNum(D060));
  row.Add("D090", SqlNum(D090));
  row.Add("D120", SqlNum(D120));
  row.Add("D150", SqlNum(D150));
  row.Add("D180", SqlNum(D180));
  row.Add("DOver", SqlNum(DOver));
  row.AddText("DTODate", DTODate, 10);
  row.AddText("DTOTime", DTOTime, 8);
  row.AddText("DTOUser", DTOUser);
  row.AddText("DTOMacID", DTOMacID);
  row.AddText("PostingDate", PostingDate);
  return row.Text();
}

std::string TDebTxanDetails::BalanceUpdate(const std::string& table, const std::string& paid_column,
                                           const Target& target) const {
  // Works from the stored figures, not from the Balance property, which goes only into the
  // allocation rows. A stored Balance of 100 and Paid of 20 with an AllocAmount of 30 give 70 and
  // 50, so their sum stays 120. RecID confines the change to the row that was read.
  return "UPDATE " + table + " SET " + " Balance = " + SqlNum(target.Balance - AllocAmount) + "," +
         " " + paid_column + " = " + SqlNum(target.Paid + AllocAmount) +
         " WHERE RecID = " + SqlInt(target.RecID) + ";";
}

}  // namespace halhq
