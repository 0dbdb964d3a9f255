/*
 * Turns a set of public properties into one INSERT for a ledger row, without touching the
 * database. GenerateSQL clears the previous text and error, validates, fills blank properties in
 * place, and calls Insert only if no check failed. Filled defaults stay in the properties, so a
 * second call without Prepare starts from the values the first one left. Callers read the text
 * through ReturnSQL after GenerateSQL has returned "0".
 */
#include "writers/deb_txan.h"

#include "core/sql_text.h"
#include "writers/insert_statement.h"

namespace halhq {

TDebTxan::TDebTxan(db::Connection& /*xDatabase*/, const Clock& clock) : clock_(clock) { Prepare(); }

// The constructor relies on this to give the numeric members their first values, as they have no
// initializers. A property left out of these lists would keep its value from the previous row.
void TDebTxan::Prepare() {
  for (std::string* text :
       {&CO,          &Branch,        &DebtorType,     &Account,     &SubAccount,  &SourceBranch,
        &TranDate,    &DocType,       &DocNo,          &Reference,   &Details,     &TxTp,
        &DrCr,        &VATCode,       &DTODate,        &DTOTime,     &DTOUser,     &DTOMacID,
        &BaseDocType, &BaseDocNo,     &BaseDocDate,    &TermCode,    &PaymentDue,  &PaymentMethod,
        &PaymentRef,  &PaymentStatus, &TargetDocType,  &TargetDocNo, &PaymentDate, &PaymentBank,
        &NotePad,     &PostingDate,   &ProductionDate, &ReasonCode}) {
    text->clear();
  }
  for (double* number :
       {&Amount, &VATAmount, &VATRate, &Balance, &DCURR, &D030, &D060, &D090, &D120, &D150, &D180,
        &DOver, &Discount, &DiscVATRate, &DiscVATAmount, &PaidAmount}) {
    *number = 0;
  }
  for (int* count : {&TxNo, &AP, &GLTrace, &GLAccNo, &GLSubAccNo, &DealRangeDays}) *count = 0;
  PreviousPost = "N";
  // This setting is never written to the row; it only decides whether Validate accepts an Amount
  // of 0.
  ForceZeroPost = "N";
  return_sql_.clear();
}

std::string TDebTxan::GenerateSQL() {
  return_sql_.clear();
  error_.Reset();
  Validate();
  // Defaults are applied even when a check has failed, so the properties may change although no
  // statement is produced.
  ApplyDefaults();
  if (!error_.Failed()) return_sql_ = Insert();
  return error_.Result();
}

// No check stops the others, and a later failure replaces an earlier one: with both CO and DrCr
// blank, the result is code 8, not code 1. The order of the lines therefore decides which message
// the caller sees.
void TDebTxan::Validate() {
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
  if (IsBlank(Account)) error_.Fail("3", "Debtor Account Code is Blank");
  if (IsBlank(TranDate)) error_.Fail("4", "Transaction Date is Blank");
  if (AP == 0) error_.Fail("5", "Accounting Period is Blank");
  if (IsBlank(TxTp)) error_.Fail("6", "Transaction Type is Blank");
  // The comparison is exact, so a negative amount or one as small as 0.001 passes.
  if (Amount == 0 && ForceZeroPost == "N") error_.Fail("7", "The Transaction Amount is Zero");
  if (IsBlank(DrCr)) error_.Fail("8", "Debit/Credit Indicator is Blank");
}

void TDebTxan::ApplyDefaults() {
  const LocalTime now = clock_.Now();
  // The copied date stays in PostingDate. If TranDate then changes for a second row, PostingDate
  // keeps the first row's date unless the caller sets or clears it. A blank TranDate leaves it
  // blank, but code 4 has already been set by then.
  if (IsBlank(PostingDate)) PostingDate = TranDate;
  // The stamp persists in the same way, so rows generated one after another without Prepare share
  // the first one's date and time.
  if (IsBlank(DTODate)) DTODate = DateText(now);
  if (IsBlank(DTOTime)) DTOTime = TimeText(now);
  if (IsBlank(DTOUser)) DTOUser = "SYSTEM";
  if (IsBlank(DTOMacID)) DTOMacID = "0000000000";
}

// Each call pairs a column with its value, so the column list and the value list stay in step.
// Numbers are made into SQL literals by SqlInt or SqlNum first, while texts are handed over raw to
// AddText.
std::string TDebTxan::Insert() const {
  InsertStatement row("DEBTxan");
  row.AddText("CO", CO);
  row.AddText("Branch", Branch);
  row.AddText("DebtorType", DebtorType);
  row.AddText("Account", Account);
  row.AddText("SubAccount", SubAccount);
  row.AddText("SourceBranch", SourceBranch);
  row.Add("TxNo", SqlInt(TxNo));
  row.AddText("TranDate", TranDate);
  row.Add("AP", SqlInt(AP));
  row.AddText("DocType", DocType);
  row.AddText("DocNo", DocNo);
  row.AddText("Reference", Reference);
  row.AddText("TxTp", TxTp);
  row.AddText("Details", Details);
  row.Add("Amount", SqlNum(Amount));
  row.AddText("DrCr", DrCr);
  row.Add("VATAmount", SqlNum(VATAmount));
  row.Add("VATRate", SqlNum(VATRate));
  row.AddText("VATCode", VATCode);
  row.Add("Balance", SqlNum(Balance));
  // The column and property names differ in case here, as they do for Previouspost, Gltrace,
  // TargetdocType and Notepad below.
  row.Add("DCurr", SqlNum(DCURR));
  row.Add("D030", SqlNum(D030));
  row.Add("D060", SqlNum(D060));
  row.Add("D090", SqlNum(D090));
  row.Add("D120", SqlNum(D120));
  row.Add("D150", SqlNum(D150));
  row.Add("D180", SqlNum(D180));
  row.Add("DOver", SqlNum(DOver));
  row.AddText("DTODate", DTODate);
  row.AddText("DTOTime", DTOTime);
  row.AddText("DTOUser", DTOUser);
  row.AddText("DTOMacID", DTOMacID);
  row.AddText("BaseDocType", BaseDocType);
  row.AddText("BaseDocNo", BaseDocNo);
  row.AddText("BaseDocDate", BaseDocDate);
  row.Add("Discount", SqlNum(Discount));
  row.Add("DiscVATRate", SqlNum(DiscVATRate));
  row.Add("DiscVATAmount", SqlNum(DiscVATAmount));
  row.AddText("TermCode", TermCode);
  row.AddText("PaymentDue", PaymentDue);
  row.AddText("PaymentMethod", PaymentMethod);
  row.AddText("PaymentRef", PaymentRef);
  row.Add("PaidAmount", SqlNum(PaidAmount));
  row.AddText("PaymentStatus", PaymentStatus);
  row.AddText("Previouspost", PreviousPost);
  row.Add("Gltrace", SqlInt(GLTrace));
  row.AddText("TargetdocType", TargetDocType);
  row.AddText("TargetDocNo", TargetDocNo);
  row.AddText("PaymentDate", PaymentDate);
  row.AddText("Notepad", NotePad);
  row.AddText("PaymentBank", PaymentBank);
  row.Add("GLAccNo", SqlInt(GLAccNo));
  row.AddText("PostingDate", PostingDate);
  row.AddText("ProductionDate", ProductionDate);
  row.AddText("ReasonCode", ReasonCode);
  row.Add("DealRangeDays", SqlInt(DealRangeDays));
  row.Add("GLSubAccNo", SqlInt(GLSubAccNo));
  return row.Text();
}

}  // namespace halhq
