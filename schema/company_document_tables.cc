// The point-of-sale document tables that tills write and the server reads:
// one DOCHeader row per document, its DOCDetails lines and its DOCPayments
// tenders, keyed by CO, SourceBranch, TxTp and DocNo.
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

// Builds the descriptions of three tables from one shared start. DocumentTable returns an open
// builder that already holds the leading columns; each table function adds its own columns and
// index and closes it with Build. CompanyDocumentTables then returns header, details and payments
// in that order. A column added in DocumentTable appears in all three tables.
constexpr Database kDb = Database::kCompany;

// Document keys shared by the three tables.
TableBuilder DocumentTable(const char* name) {
  // No index is set here because the tables end theirs differently: DOCDetails adds LineNo, a
  // column that does not exist yet at this point.
  TableBuilder t(name, kDb);
  // Branch and SourceBranch are separate columns. The document indexes use SourceBranch, and
  // Branch serves only the header's index by date.
  t.Text({"CO", "Branch", "SourceBranch"}, kCodeWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Text({"DocNo", "Account"}, kAccountWidth);
  // Returned by value and not yet built, since t is local and the callers go on adding columns.
  return t;
}

// The first index finds one document, the second the documents of a branch by date. The tender
// columns from Cash to Wallets carry the same names as in POSTillMaster, so a rename has to be
// made in both tables.
Table DocHeader() {
  return DocumentTable("DOCHeader")
      .Text({"Name"}, 100)
      .Text({"TillNo", "WH"}, kCodeWidth)
      .Text({"DrCr"}, kFlagWidth)
      .Text({"TranDate"}, kDateWidth)
      .Text({"TranTime"}, kTimeWidth)
      .Text({"Details"}, 100)
      .Text({"Reference"}, kNameWidth)
      .Int({"AP"})
      .Text({"VATIndicator"}, kFlagWidth)
      .Money({"TotalExcl", "TotalIncl", "TotalVAT", "TotalExempt"})
      .Money({"TotalCostExcl", "TotalCostIncl", "DocDiscount", "DocDiscVAT"})
      .Money({"Profit", "ManProfit", "TotalRebAmnt"})
      .Money({"Balance", "Paid"})
      .Money(AgeBuckets("D"))
      .Text({"PaymentDate"}, kDateWidth)
      .Text({"DeliveryMethod"}, kAccountWidth)
      .Text({"DispatchBranch"}, kCodeWidth)
      .Money({"Cash", "Cheques", "CreditCards", "Vouchers", "Transfers"})
      .Money(Numbered("TenderAmount", 1, 4))
      .Money({"RoundingUP", "RoundingDown", "Wallets", "TenderChange"})
      .Text({"UnAllocated"}, kFlagWidth)
      .Text({"UField3"}, kDetailsWidth)  // slip message
      .Text({"UField4"}, kNameWidth)     // loyalty card number, "-" and a suffix
      .DtoStamp()
      .Index({"CO", "SourceBranch", "TxTp", "DocNo"})
      .Index({"CO", "Branch", "TranDate"})
      .Build();
}

Table DocDetails() {
  return DocumentTable("DOCDetails")
      .Int({"LineNo"})
      .Text({"StockCode", "LinkCode"}, kStockWidth)
      .Text({"StockType"}, kFlagWidth)
      .Text({"WH"}, kCodeWidth)
      .Text({"DrCr"}, kFlagWidth)
      .Qty({"Quantity", "LinkQty"})
      .Int({"Units", "BaseLine"})
      .Text({"Promotion"}, kCodeWidth)
      .Text({"PromotionCode"}, kAccountWidth)
      .Money({"PriceExcl", "PriceIncl", "LineTotalExcl", "LineTotalIncl", "LineVAT"})
      .Money({"LineDiscount"})
      .Qty({"VATRate"})
      .Text({"VATCode"}, kCodeWidth)
      .Money({"CostExcl", "CostIncl", "AvgCostExcl", "AvgCostIncl"})
      .Money({"TotalCostExcl", "TotalCostIncl", "RebAmnt", "RebAvgAmnt"})
      .Qty({"Onhand"})
      .Int({"SplitCode", "SplitQty", "SplitUnits"})
      .Money({"SplitPriceExcl", "SplitPriceIncl"})
      .Text({"Supervisor"}, kCodeWidth)
      .Text({"SAPDocNo"}, kAccountWidth)
      .Money({"Profit", "MANProfit"})
      .Text({"BaseType"}, kTxTpWidth)
      .Text({"BaseRef"}, kAccountWidth)
      .Text({"Text1"}, kDetailsWidth)
      .Index({"CO", "SourceBranch", "TxTp", "DocNo", "LineNo"})
      .Build();
}

// PayCode "VC" is a voucher; VoucherType "J" loads funds, "I" redeems.
Table DocPayments() {
  // The index stops at DocNo and is not unique, so a document paid with 50 in cash and a voucher
  // of 30 can hold two rows.
  return DocumentTable("DOCPayments")
      .Text({"TillNo"}, kCodeWidth)
      .Text({"TranDate"}, kDateWidth)
      .Text({"PayCode", "VoucherType"}, kCodeWidth)
      .Money({"Amount"})
      .Text({"VoucherNo"}, kAccountWidth)
      .Index({"CO", "SourceBranch", "TxTp", "DocNo"})
      .Build();
}

}  // namespace

std::vector<Table> CompanyDocumentTables() { return {DocHeader(), DocDetails(), DocPayments()}; }

}  // namespace halhq::schema
