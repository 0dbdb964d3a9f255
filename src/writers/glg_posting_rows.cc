// TGlgPosting: the journal rows of the linked accounts, the document discount
// and the contra account, and the INSERT text of every row.
#include "core/sql_text.h"
#include "writers/glg_posting.h"
#include "writers/insert_statement.h"

namespace halhq {

double TGlgPosting::AmountOf(const std::string& amount_type) const {
  return GlAmounts{AmntIncl, AmntExcl, AmntTax, AmntCost, AmntExempt}.Of(amount_type);
}

TGlgPosting::GlRow TGlgPosting::NewRow(int account, double amount,
                                       const std::string& dr_cr) const {
  GlRow row;
  row.account = account;
  row.amount = amount;
  row.dr_cr = dr_cr;
  row.vat_code = VATCode;
  row.details = Details;
  row.remarks = Remarks;
  return row;
}

// One row per link with an amount. The income (I or E) rows carry the tax
// total and code; the tax row takes up the rounding difference of the
// balance check.
void TGlgPosting::AppendMainRows() {
  income_side_.clear();
  for (const GlLink& link : links_) {
    const bool income = link.amount_type == "I" || link.amount_type == "E";
    if (income) income_side_ = link.dr_cr;
    GlRow row = NewRow(link.account, AmountOf(link.amount_type), link.dr_cr);
    row.vat_amount = income ? AmntTax : 0;
    row.vat_code = income ? VATCode : "";
    if (row.amount == 0) continue;
    if (link.amount_type == "T" && variance_ != 0) {
      row.amount += link.dr_cr == "D" ? -variance_ : variance_;
    }
    Append(row, Layout::kMain);
  }
}

// The discount on the income side, and the tax on it on the other side.
void TGlgPosting::AppendDiscountRows() {
  if (DocDiscount == 0) return;
  GlRow discount = NewRow(DiscAccNo, DocDiscount, income_side_);
  discount.remarks = Trim(Remarks) + " Document Discount";
  Append(discount, Layout::kDiscount);
  if (DocDiscVAT == 0) return;
  GlRow tax = NewRow(DiscVATAccNo, DocDiscVAT, income_side_ == "D" ? "C" : "D");
  tax.remarks = Trim(Remarks) + " VAT on Document Discount";
  Append(tax, Layout::kDiscount);
}

bool TGlgPosting::AppendContraRow() {
  if (!AccountExists(ContraAccNo, error_)) return false;
  Append(NewRow(ContraAccNo, ContraAmount, ContraDrCr), Layout::kContra);
  return true;
}

// Main rows have every column, ReconNo '0' and the stamp cut to 10 and 8
// characters; contra and split rows drop ReconNo and write the stamp whole;
// discount rows also drop VATAmount.
void TGlgPosting::Append(const GlRow& row, Layout layout) {
  const bool main = layout == Layout::kMain;
  const bool split = layout == Layout::kSplit;
  const bool debit = row.dr_cr == "D";
  InsertStatement insert("GLGAccTxans");
  insert.AddText("CO", CO);
  insert.Add(split ? "GlAccNo" : "GLAccNo", SqlInt(row.account));
  insert.Add(split ? "GlsubAccNo" : "GLSubAccNo", SqlInt(0));
  insert.Add(split ? "Gltrace" : "GLTrace", SqlInt(gl_trace_));
  insert.Add("AP", SqlInt(ap_));
  insert.AddText("TranDate", TranDate);
  insert.AddText("TxTp", TxTp);
  insert.AddText("Details", row.details);
  insert.Add("Debit", SqlNum(debit ? row.amount : 0));
  insert.Add("Credit", SqlNum(debit ? 0 : row.amount));
  insert.Add("Amount", SqlNum(row.amount));
  insert.AddText("DrCr", row.dr_cr);
  insert.AddText("SourceBranch", SourceBranch);
  insert.AddText("Remarks", row.remarks);
  insert.AddText("Account", Account);
  insert.AddText("DocNo", DocNo);
  insert.AddText("DocTxTp", DocTxTp);
  insert.AddText("Ref1", Ref1);
  insert.AddText("Ref2", Ref2);
  insert.AddText("Ref3", Ref3);
  insert.AddText("VATCode", row.vat_code);
  if (layout != Layout::kDiscount)
    insert.Add("VATAmount", SqlNum(row.vat_amount));
  insert.AddText("CostCenter", CostCenter);
  insert.AddText("Reversal", Reversal);
  insert.AddText("Recon", Recon);
  insert.AddText("ReconDate", ReconDate);
  if (main) insert.Add("ReconNo", SqlInt(0));
  insert.AddText("PostingDate", PostingDate);
  insert.AddText("DTODate", DTODate, main ? 10 : std::string_view::npos);
  insert.AddText("DTOTime", DTOTime, main ? 8 : std::string_view::npos);
  insert.AddText("DTOUser", DTOUser);
  insert.AddText("DTOMacID", DTOMacID);
  return_sql_ += insert.Text() + ";";
}

}  // namespace halhq
