// The general-ledger tables: the journal, the account master, the accounts
// linked to each transaction type, the bank master and the temporary split
// rows a till leaves for the posting engine (kept in the local till database;
// the company database carries the same table).
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

constexpr Database kDb = Database::kCompany;

// Every posting row of one document shares its GLTrace number.
Table GlgAccTxans() {
  return TableBuilder("GLGAccTxans", kDb)
      .Text({"CO"}, kCodeWidth)
      .Int({"GLAccNo", "GLSubAccNo", "GLTrace", "AP"})
      .Text({"TranDate"}, kDateWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Text({"Details"}, kDetailsWidth)
      .Money({"Debit", "Credit", "Amount"})
      .Text({"DrCr"}, kFlagWidth)
      .Text({"SourceBranch"}, kCodeWidth)
      .Text({"Remarks"}, kDetailsWidth)
      .Text({"Account", "DocNo"}, kAccountWidth)
      .Text({"DocTxTp"}, kTxTpWidth)
      .Text({"Ref1", "Ref2", "Ref3"}, kNameWidth)
      .Text({"VATCode"}, kCodeWidth)
      .Money({"VATAmount"})
      .Text({"CostCenter"}, kCodeWidth)
      .Text({"Reversal", "Recon"}, kFlagWidth)
      .Text({"ReconDate"}, kDateWidth)
      .Int({"ReconNo"})
      .Text({"PostingDate"}, kDateTimeWidth)
      // Contra and split rows carry the caller's stamp whole, main rows cut
      // it to 10 and 8 characters.
      .Text({"DTODate", "DTOTime"}, kDateTimeWidth)
      .Text({"DTOUser"}, kUserWidth)
      .Text({"DTOMacID"}, kMacIDWidth)
      .Index({"CO", "GLTrace"})
      .Index({"CO", "GLAccNo", "AP"})
      .Build();
}

Table GlgAccMaster() {
  return TableBuilder("GLGAccMaster", kDb)
      .Text({"CO"}, kCodeWidth)
      .Int({"GLAccNo"})
      .Index({"CO", "GLAccNo"})
      .Build();
}

// Which amount of a document (AmountType I, E, T, C, X) goes to which
// account, on which side.
Table GlgTxTpLinks() {
  return TableBuilder("GLGTxTpLinks", kDb)
      .Text({"CO"}, kCodeWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Int({"GLAccNo"})
      .Text({"AmountType", "DrCr"}, kFlagWidth)
      .Index({"CO", "TxTp"})
      .Build();
}

Table GlgBankMaster() {
  return TableBuilder("GLGBankMaster", kDb)
      .Text({"CO", "BankCode"}, kCodeWidth)
      .Text({"BankName"}, kNameWidth)
      .Text({"BranchCode", "BankAccNo"}, kAccountWidth)
      .Index({"CO", "BankCode"})
      .Build();
}

Table TempGlgSplits(Database db) {
  return TableBuilder("TempGLGSplits", db)
      .Text({"CO"}, kCodeWidth)
      .Int({"GLSplitNo", "GLAccNo"})
      .Money({"Amount", "VATAmount"})
      .Text({"Details"}, kDetailsWidth)
      .Index({"CO", "GLSplitNo"})
      .Build();
}

}  // namespace

std::vector<Table> CompanyLedgerTables() {
  return {GlgAccTxans(), GlgAccMaster(), GlgTxTpLinks(), GlgBankMaster(), TempGlgSplits(kDb)};
}

std::vector<Table> TillTables() { return {TempGlgSplits(Database::kTill)}; }

}  // namespace halhq::schema
