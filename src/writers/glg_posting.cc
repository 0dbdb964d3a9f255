// TGlgPosting: the frame of GenerateSQL and the checks that come before any
// row is built (validation, accounting period, linked accounts, balance,
// account existence).
#include "writers/glg_posting.h"

#include <cmath>

#include "core/sql_text.h"
#include "writers/glg_trace_number.h"

namespace halhq {

TGlgPosting::TGlgPosting(db::Connection& xDatabase, db::Connection* xLocalDB,
                         const Clock& clock)
    : database_(xDatabase), local_db_(xLocalDB), clock_(clock) {
  Prepare();
}

void TGlgPosting::Prepare() {
  for (std::string* text :
       {&CO,          &TxTp,     &TranDate,   &Details, &SourceBranch,
        &Remarks,     &Account,  &DocNo,      &DocTxTp, &Ref1,
        &Ref2,        &Ref3,     &CostCenter, &VATCode, &ReconDate,
        &PostingDate, &DTODate,  &DTOTime,    &DTOUser, &DTOMacID,
        &ContraDrCr,  &SplitDRCR}) {
    text->clear();
  }
  for (double* amount :
       {&AmntIncl, &AmntExcl, &AmntTax, &AmntCost, &AmntExempt, &DocDiscount,
        &DocDiscVAT, &DocChgExcl, &ContraAmount}) {
    *amount = 0;
  }
  Reversal = "N";
  Recon = "N";
  AllowPrevPost = "N";
  ContraAccNo = 0;
  SplitPost = false;
  GLSplitNo = 0;
  DiscAccNo = 0;
  DiscVATAccNo = 0;
  return_sql_.clear();
  gl_trace_ = 0;
}

std::string TGlgPosting::GenerateSQL() {
  error_.Reset();
  return_sql_.clear();
  gl_trace_ = 0;
  if (!Validate() || !CheckPeriod() || !ReadLinks() || !CheckBalance() ||
      !AllocateTrace()) {
    return error_.Result();
  }
  AppendMainRows();
  AppendDiscountRows();
  if (ContraAccNo != 0) {
    AppendContraRow();
  } else if (SplitPost) {
    if (AppendSplitRows()) DeleteSplits();
  }
  return error_.Result();
}

// The first five checks stop at the first failure; the two contra checks
// both run and the last failing one is reported.
bool TGlgPosting::Validate() {
  if (IsBlank(CO)) {
    error_.Fail("1", "Company Code is Blank");
  } else if (IsBlank(TxTp)) {
    error_.Fail("2", "Transaction Type is Blank");
  } else if (IsBlank(TranDate)) {
    error_.Fail("3", "Transaction DATE is Blank");
  } else if (IsBlank(SourceBranch)) {
    error_.Fail("4", "Source Branch is Blank");
  } else if (AmntIncl == 0 && AmntExcl == 0 && AmntTax == 0 && AmntCost == 0) {
    error_.Fail("5", "Exclusive/Inclusive/Tax/Cost Amounts are both Blank");
  }
  if (error_.Failed()) return false;
  ApplyDefaults();
  if (ContraAccNo != 0) {
    if (ContraAmount <= 0) error_.Fail("99", "Contra Account has no Amount");
    if (IsBlank(ContraDrCr)) {
      error_.Fail("99", "Contra Account Debit/Credit Indicator Not entered");
    }
  }
  if (IsBlank(PostingDate)) PostingDate = DTODate;
  return !error_.Failed();
}

void TGlgPosting::ApplyDefaults() {
  const LocalTime now = clock_.Now();
  if (IsBlank(DTODate)) DTODate = DateText(now);
  if (IsBlank(DTOTime)) DTOTime = TimeText(now);
  if (IsBlank(DTOUser)) DTOUser = "SYSTEM";
  if (IsBlank(DTOMacID)) DTOMacID = "00-00-00-00";
}

// The period holding TranDate must be active and open, unless AllowPrevPost
// lets the posting into an earlier one.
bool TGlgPosting::CheckPeriod() {
  std::string active;
  std::string open;
  try {
    const db::ResultSet period = database_.Query(
        "SELECT * FROM SYSAP WITH (NOLOCK) WHERE [CO] = " + QuotedStr(CO) +
        " AND [FromDate] <= " + QuotedStr(TranDate) +
        " AND [ToDate] >= " + QuotedStr(TranDate));
    if (period.Empty()) {
      error_.Fail("99", "Accounting Period NOT FOUND for : " + TranDate);
      return false;
    }
    ap_ = static_cast<int>(period.AsInt(0, "AP"));
    active = period.AsString(0, "APACTIVE");
    open = period.AsString(0, "APOPEN");
  } catch (const db::DbError& e) {
    error_.Fail("99", std::string("SQL Error Reading SYSAP - ") + e.what());
    return false;
  }
  if (active == "Y" && open == "Y") return true;
  if (AllowPrevPost != "N") return true;
  if (open == "N") {
    error_.Fail("99", "Account Period : " + IntToStr(ap_) + " IS CLOSED");
  } else if (active == "N") {
    error_.Fail("99", "Account Period : " + IntToStr(ap_) + " IS INACTIVE");
  }
  return !error_.Failed();
}

// The linked accounts of the transaction type, in account order; a link to
// an account missing from the master is left out by the join. Links that
// cannot be read are a read error, not missing set-up.
bool TGlgPosting::ReadLinks() {
  links_.clear();
  try {
    links_ = ReadGlLinks(database_, CO, TxTp);
  } catch (const db::DbError& e) {
    error_.Fail("90", std::string("SQL Error Reading GLGTxTpLinks : ") + e.what());
    return false;
  }
  if (links_.empty()) {
    error_.Fail("80", "Linked Transaction Types NOT FOUND for : [" + CO +
                          "] - " + TxTp);
    return false;
  }
  return true;
}

// Debits and credits of the rows to come, rounded to cents, must differ by
// less than 0.10; the difference left over is kept in variance_ for the tax
// row.
bool TGlgPosting::CheckBalance() {
  double debit = 0;
  double credit = 0;
  for (const GlLink& link : links_) {
    const double amount = AmountOf(link.amount_type);
    if (amount == 0) continue;
    (link.dr_cr == "D" ? debit : credit) += amount;
  }
  if (ContraAccNo != 0) {
    if (!AccountExists(ContraAccNo, error_)) return false;
    (ContraDrCr == "D" ? debit : credit) += ContraAmount;
  } else if (SplitPost) {
    (SplitDRCR == "D" ? debit : credit) += SplitNetForBalance();
  }
  const double dr = RoundDigits(2, debit + DocChgExcl);
  const double cr = RoundDigits(2, credit - (DocDiscount - DocDiscVAT));
  variance_ = RoundDigits(2, dr - cr);
  if (std::fabs(variance_) >= 0.10) {
    error_.Fail("999", "TxTp : " + TxTp + " - Account: " + Account +
                           " - DocNo: " + DocNo +
                           "\rDr/Cr Posting Mismatch. DR = " + FloatToStr(dr) +
                           " - CR = " + FloatToStr(cr));
    return false;
  }
  return true;
}

bool TGlgPosting::AllocateTrace() {
  return AllocateGlTrace(database_, CO, &gl_trace_, error_);
}

bool TGlgPosting::AccountExists(int account, WriterResult& error) {
  try {
    const db::ResultSet found = database_.Query(
        "SELECT RecID FROM GLGAccMaster WITH (NOLOCK) WHERE CO = " +
        QuotedStr(CO) + " AND GLAccNo = " + SqlInt(account));
    if (!found.Empty()) return true;
    error.Fail("80", "Contra GL Account NOT FOUND for : [" + CO + "] - " +
                         IntToStr(account));
  } catch (const db::DbError& e) {
    error.Fail("90", std::string("SQL Error Reading Contra Account SQL : ") +
                         e.what());
  }
  return false;
}

}  // namespace halhq
