// The debtor tables of a company database: the debtor master, the
// transaction ledger with its allocations, the aged balances per period and
// the pre-authorisations.
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

// Describes the debtor side of a company database as Table values, one function per table, which
// CompanyDebtorTables hands out together. Each function is a single TableBuilder chain: it opens
// with the table name and kDb, adds columns kind by kind, names the index or unique key columns
// and ends in Build. Nothing is kept between calls, so a second call builds the descriptions
// afresh. The index or key columns of every table here begin with CO, Branch and Account, which
// lets the rows of one debtor be matched across them.
constexpr Database kDb = Database::kCompany;
// Applies to Name and TradeName of the debtor master only. DOCHeader has a Name column with its
// own literal 100, so a change here does not reach it.
constexpr int kDebtorNameWidth = 100;

// The columns the master synchronisation copies, in its statement order.
Table DebMaster() {
  // Calls of the same kind stay apart because the order of the calls is the order of the columns:
  // Balance, a money column, has to sit between Category2 and Pricecat, both text. Merging the
  // Text calls would break the match with the copying statement. The three columns after Latitude
  // stand outside that match, so a further column that is not copied belongs with them at the end.
  // InterCompany there is a different column from Intercomp, which is part of the copied run.
  return TableBuilder("DEBMaster", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"Account"}, kAccountWidth)
      .Text({"DebtorType"}, kCodeWidth)
      .Text({"Name", "TradeName"}, kDebtorNameWidth)
      .Text(Numbered("BusAddress", 1, 4), kNameWidth)
      .Text({"BuspostCode"}, kCodeWidth)
      .Text(Numbered("PostAddress", 1, 4), kNameWidth)
      .Text({"PostCode"}, kCodeWidth)
      .Text({"TelePhone2", "Fax"}, kAccountWidth)
      .Text({"Email"}, 100)
      .Text({"CellPhone", "Idno"}, kAccountWidth)
      .Text({"Contact"}, kNameWidth)
      .Text({"AccountType", "SaleType", "VATIndicator", "Interest", "Status"}, kCodeWidth)
      .Text({"MainAccount"}, kAccountWidth)
      .Text({"Reason"}, kNameWidth)
      .Money({"CreditLimit"})
      .Text({"Limitchk", "TermCode", "Area", "Region", "Route", "Salesrep", "Category2"},
            kCodeWidth)
      .Money({"Balance"})
      .Text({"Pricecat"}, kCodeWidth)
      .Money({"Costplus", "Costplusf"})
      .Text({"Allowpromo"}, kCodeWidth)
      .Money({"Sellplus"})
      .Text({"Sellpluspromo"}, kCodeWidth)
      .Money({"Sellminus"})
      .Text({"Sellminuspromo", "DeptPrice", "LastPrice"}, kCodeWidth)
      .Text({"AltCode"}, kAccountWidth)
      .Money({"CgsLimit"})
      .Text({"Cgsexpdt"}, kDateWidth)
      .Text({"Cgsfile"}, kNameWidth)
      .Text({"CreateDate"}, kDateWidth)
      .Text({"CreateTime"}, kTimeWidth)
      .Text({"CreateUser"}, kUserWidth)
      .Text({"CreateMacID"}, kMacIDWidth)
      .DtoStamp()
      .Memo({"Notepad"})
      .Text({"TelePhone"}, kAccountWidth)
      .Text({"VATnumber"}, kAccountWidth)
      .Text({"GroupType", "Paymthd", "Currency", "Category", "GroupCode", "PartialOrders"},
            kCodeWidth)
      .Text({"BankName", "BankBranchName"}, kNameWidth)
      .Text({"BankBranchCode", "BankAccNo"}, kAccountWidth)
      .Text({"BankAccName"}, kNameWidth)
      .Text({"Commsmthd"}, kCodeWidth)
      .Money({"BankcheqLimit"})
      .Text({"Inhouse", "Vip"}, kCodeWidth)
      .Int({"TermfromValue"})
      .Text({"TermfromType", "Termfrom"}, kCodeWidth)
      .Money({"TermDiscount"})
      .Int({"Monthend"})
      .Text({"DefBranch"}, kCodeWidth)
      .Money({"PDCs", "RentalIncl"})
      .Text({"Website"}, 100)
      .Text({"Destco", "DestBranch"}, kCodeWidth)
      .Text({"CrdAccount"}, kAccountWidth)
      .Text({"Intercomp"}, kCodeWidth)
      .Text({"Version"}, kAccountWidth)
      .Text({"ConsoliDate"}, kDateWidth)
      .Text({"ItemPrice"}, kCodeWidth)
      .Text({"CrmCode"}, kAccountWidth)
      .Text({"Mailind"}, kCodeWidth)
      .Text({"Vendorno"}, kAccountWidth)
      .Text({"Cgslimgranted"}, kCodeWidth)
      .Text({"Coregno"}, kAccountWidth)
      .Text({"Debdeal", "Smsind", "BlockReturns", "Ecommind", "Stokvelind"}, kCodeWidth)
      .Int({"Stokvelpswd"})
      .Text({"Distribution"}, kCodeWidth)
      .Text({"Longitude", "Latitude"}, kAccountWidth)
      // Read by the sales-document check, not copied by the synchronisation.
      .Text({"InterCompany"}, kCodeWidth)
      .Text({"ICCompanyCode", "ICBranchCode"}, kCodeWidth)
      .Index({"CO", "Branch", "Account"})
      .Build();
}

// The two indexes share CO, Branch and Account and part at the fourth column. The first narrows an
// account to a transaction type and then to a document number, the second to a period. A search by
// DocNo that gives no TxTp can therefore narrow by only the first three columns.
Table DebTxan() {
  // Amounts are Money columns, while the rates VATRate and DiscVATRate are Qty columns.
  // PostingDate takes the date-time width, unlike the other dates of the row, so the two sorts of
  // value should not be compared as plain text.
  return TableBuilder("DEBTxan", kDb)
      .Text({"CO", "Branch", "DebtorType"}, kCodeWidth)
      .Text({"Account", "SubAccount"}, kAccountWidth)
      .Text({"SourceBranch"}, kCodeWidth)
      .Int({"TxNo"})
      .Text({"TranDate"}, kDateWidth)
      .Int({"AP"})
      .Text({"DocType"}, kCodeWidth)
      .Text({"DocNo"}, kAccountWidth)
      .Text({"Reference"}, kDetailsWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Text({"Details"}, kDetailsWidth)
      .Money({"Amount"})
      .Text({"DrCr"}, kFlagWidth)
      .Money({"VATAmount"})
      .Qty({"VATRate"})
      .Text({"VATCode"}, kCodeWidth)
      .Money({"Balance"})
      .Money(AgeBuckets("D"))
      .DtoStamp()
      .Text({"BaseDocType"}, kCodeWidth)
      .Text({"BaseDocNo"}, kAccountWidth)
      .Text({"BaseDocDate"}, kDateWidth)
      .Money({"Discount"})
      .Qty({"DiscVATRate"})
      .Money({"DiscVATAmount"})
      .Text({"TermCode"}, kCodeWidth)
      .Text({"PaymentDue"}, kDateWidth)
      .Text({"PaymentMethod"}, kCodeWidth)
      .Text({"PaymentRef"}, kNameWidth)
      .Money({"PaidAmount"})
      .Text({"PaymentStatus"}, kCodeWidth)
      .Text({"Previouspost"}, kFlagWidth)
      .Int({"Gltrace"})
      .Text({"TargetdocType"}, kCodeWidth)
      .Text({"TargetDocNo"}, kAccountWidth)
      .Text({"PaymentDate"}, kDateWidth)
      .Memo({"Notepad"})
      .Text({"PaymentBank"}, kNameWidth)
      .Int({"GLAccNo"})
      .Text({"PostingDate"}, kDateTimeWidth)
      .Text({"ProductionDate"}, kDateWidth)
      .Text({"ReasonCode"}, kCodeWidth)
      .Int({"DealRangeDays", "GLSubAccNo"})
      .Index({"CO", "Branch", "Account", "TxTp", "DocNo"})
      .Index({"CO", "Branch", "Account", "AP"})
      .Build();
}

// Allocations of a source transaction (payment, credit) to a target document.
Table DebTxanDetails() {
  // A row names two transactions: the Source columns identify the one being allocated, while TxTp,
  // TxNo, DocNo and DocDate identify the document it is set against. A payment of 500 that settles
  // documents of 300 and 200 thus takes two rows with the same source and AllocAmount 300 and 200.
  // The index holds the target DocNo, so a search from the source side narrows only as far as the
  // account.
  return TableBuilder("DEBTxanDetails", kDb)
      .Text({"CO", "Branch", "DebtorType"}, kCodeWidth)
      .Text({"Account", "SourceDocNo"}, kAccountWidth)
      .Text({"SourceTxTp"}, kTxTpWidth)
      .Int({"SourceTxNo", "AP"})
      .Text({"TranDate"}, kDateWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Int({"TxNo"})
      .Text({"DocNo"}, kAccountWidth)
      .Text({"DocDate"}, kDateWidth)
      .Money({"DocAmount", "DocVATAmount"})
      .Text({"DrCr"}, kFlagWidth)
      .Text({"Reference", "Details"}, kDetailsWidth)
      .Money({"AllocAmount", "Balance"})
      .Money(AgeBuckets("D"))
      .DtoStamp()
      .Text({"PostingDate"}, kDateTimeWidth)
      .Index({"CO", "Branch", "Account", "DocNo"})
      .Build();
}

// One row per account and period: the D buckets age the debits after the
// credits are applied, the B buckets hold the open balances.
Table DebBalance() {
  // DebtorType is a plain column outside the unique key, so an account has one row per AP whatever
  // its type. With rows for AP 3 and AP 4 present, a writer must update the AP 3 row, since a
  // second one is refused even under another DebtorType. Both bucket sets come from AgeBuckets and
  // differ only in the letter passed, so they keep the same layout.
  return TableBuilder("DEBBalance", kDb)
      .Text({"CO", "Branch", "DebtorType"}, kCodeWidth)
      .Text({"Account"}, kAccountWidth)
      .Int({"AP"})
      .Money(AgeBuckets("D"))
      .Money(AgeBuckets("B"))
      .Money({"PDC"})
      .DtoStamp()
      .UniqueKey({"CO", "Branch", "Account", "AP"})
      .Build();
}

// TranDate closes the index, so the rows of one account can be read for a day or a range of days.
// It is an Index and not a UniqueKey, which leaves room for several rows on the same day.
Table DebPreAuth() {
  return TableBuilder("DEBPreAuth", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"Account"}, kAccountWidth)
      .Text({"TranDate"}, kDateWidth)
      .Text({"Status"}, kFlagWidth)
      .Index({"CO", "Branch", "Account", "TranDate"})
      .Build();
}

}  // namespace

// The table functions above have internal linkage, so code elsewhere reaches them only through
// this list. A new table function has no effect until it is added here. The braces evaluate the
// calls from left to right, and the vector keeps that order.
std::vector<Table> CompanyDebtorTables() {
  return {DebMaster(), DebTxan(), DebTxanDetails(), DebBalance(), DebPreAuth()};
}

}  // namespace halhq::schema
