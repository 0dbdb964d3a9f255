#include "writers/deb_txan.h"

#include "core/sql_text.h"
#include "writers/insert_statement.h"

namespace halhq {

TDebTxan::TDebTxan(db::Connection& /*xDatabase*/, const Clock& clock) : clock_(clock) { Prepare(); }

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
  ForceZeroPost = "N";
  return_sql_.clear();
}

std::string TDebTxan::GenerateSQL() {
  return_sql_.clear();
  error_.Reset();
  Validate();
  ApplyDefaults();
  if (!error_.Failed()) return_sql_ = Insert();
  return error_.Result();
}

void TDebTxan::Validate() {
  if (IsBlank(CO)) error_.Fail("1", "Company Code is Blank");
  if (IsBlank(Branch)) error_.Fail("2", "Branch Code is Blank");
  if (IsBlank(Account)) error_.Fail("3", "Debtor Account Code is Blank");
  if (IsBlank(TranDate)) error_.Fail("4", "Transaction Date is Blank");
  if (AP == 0) error_.Fail("5", "Accounting Period is Blank");
  if (IsBlank(TxTp)) error_.Fail("6", "Transaction Type is Blank");
  if (Amount == 0 && ForceZeroPost == "N") error_.Fail("7", "The Transaction Amount is Zero");
  if (IsBlank(DrCr)) error_.Fail("8", "Debit/Credit Indicator is Blank");
}

void TDebTxan::ApplyDefaults() {
  const LocalTime now = clock_.Now();
  if (IsBlank(PostingDate)) PostingDate = TranDate;
  if (IsBlank(DTODate)) DTODate = DateText(now);
  if (IsBlank(DTOTime)) DTOTime = TimeText(now);
  if (IsBlank(DTOUser)) DTOUser = "SYSTEM";
  if (IsBlank(DTOMacID)) DTOMacID = "0000000000";
}

std::string TDebTxan::Insert() const {
  InsertStatement row("DEBTxan");
  row.Add("CO", SqlText(CO));
  row.Add("Branch", SqlText(Branch));
  row.Add("DebtorType", SqlText(DebtorType));
  row.Add("Account", SqlText(Account));
  row.Add("SubAccount", SqlText(SubAccount));
  row.Add("SourceBranch", SqlText(SourceBranch));
  row.Add("TxNo", SqlInt(TxNo));
  row.Add("TranDate", SqlText(TranDate));
  row.Add("AP", SqlInt(AP));
  row.Add("DocType", SqlText(DocType));
  row.Add("DocNo", SqlText(DocNo));
  row.Add("Reference", SqlText(Reference));
  row.Add("TxTp", SqlText(TxTp));
  row.Add("Details", SqlText(Details));
  row.Add("Amount", SqlNum(Amount));
  row.Add("DrCr", SqlText(DrCr));
  row.Add("VATAmount", SqlNum(VATAmount));
  row.Add("VATRate", SqlNum(VATRate));
  row.Add("VATCode", SqlText(VATCode));
  row.Add("Balance", SqlNum(Balance));
  row.Add("DCurr", SqlNum(DCURR));
  row.Add("D030", SqlNum(D030));
  row.Add("D060", SqlNum(D060));
  row.Add("D090", SqlNum(D090));
  row.Add("D120", SqlNum(D120));
  row.Add("D150", SqlNum(D150));
  row.Add("D180", SqlNum(D180));
  row.Add("DOver", SqlNum(DOver));
  row.Add("DTODate", SqlText(DTODate));
  row.Add("DTOTime", SqlText(DTOTime));
  row.Add("DTOUser", SqlText(DTOUser));
  row.Add("DTOMacID", SqlText(DTOMacID));
  row.Add("BaseDocType", SqlText(BaseDocType));
  row.Add("BaseDocNo", SqlText(BaseDocNo));
  row.Add("BaseDocDate", SqlText(BaseDocDate));
  row.Add("Discount", SqlNum(Discount));
  row.Add("DiscVATRate", SqlNum(DiscVATRate));
  row.Add("DiscVATAmount", SqlNum(DiscVATAmount));
  row.Add("TermCode", SqlText(TermCode));
  row.Add("PaymentDue", SqlText(PaymentDue));
  row.Add("PaymentMethod", SqlText(PaymentMethod));
  row.Add("PaymentRef", SqlText(PaymentRef));
  row.Add("PaidAmount", SqlNum(PaidAmount));
  row.Add("PaymentStatus", SqlText(PaymentStatus));
  row.Add("Previouspost", SqlText(PreviousPost));
  row.Add("Gltrace", SqlInt(GLTrace));
  row.Add("TargetdocType", SqlText(TargetDocType));
  row.Add("TargetDocNo", SqlText(TargetDocNo));
  row.Add("PaymentDate", SqlText(PaymentDate));
  row.Add("Notepad", SqlText(NotePad));
  row.Add("PaymentBank", SqlText(PaymentBank));
  row.Add("GLAccNo", SqlInt(GLAccNo));
  row.Add("PostingDate", SqlText(PostingDate));
  row.Add("ProductionDate", SqlText(ProductionDate));
  row.Add("ReasonCode", SqlText(ReasonCode));
  row.Add("DealRangeDays", SqlInt(DealRangeDays));
  row.Add("GLSubAccNo", SqlInt(GLSubAccNo));
  return row.Text();
}

}  // namespace halhq
