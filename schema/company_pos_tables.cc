// The till tables of a company database: each till's running tender totals,
// the cash-office tills, pick-ups, pay-outs and issued vouchers.
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

// Describes the till side of a company database, one function per table, and returns the results
// in a fixed order from CompanyPosTables. The indexes of four tables begin with CO, Branch and a
// till number. Vouchers are indexed by CO and VoucherNo alone, so a lookup needs no branch or
// till.
constexpr Database kDb = Database::kCompany;

// One row per till; OfflineTill "Y" marks a till that receives its updates
// through SvrTrig rows.
Table PosTillMaster() {
  return TableBuilder("POSTillMaster", kDb)
      .Text({"CO", "Branch", "TillNo"}, kCodeWidth)
      .Text({"Name"}, kNameWidth)
      .Text({"OfflineTill"}, kFlagWidth)
      .Text({"LastTxTp"}, kTxTpWidth)
      .Text({"LastDocNo"}, kAccountWidth)
      .Money({"Cash", "Cheques", "CreditCards", "Vouchers", "Transfers"})
      .Money(Numbered("TenderAmount", 1, 4))
      .Money({"RoundingUP", "RoundingDown", "Wallets", "PickUps", "Payouts"})
      .DtoStamp()
      .Index({"CO", "Branch", "TillNo"})
      .Build();
}

// The till number column is COFTillNo here, not TillNo, so joins to the other till tables must
// name both.
Table PosCofTillMst() {
  return TableBuilder("POSCOFTillMst", kDb)
      .Text({"CO", "Branch", "COFTillNo"}, kCodeWidth)
      .Text({"Name"}, kNameWidth)
      .Text({"VisUser"}, kUserWidth)
      .Money({"CASH", "Cheques", "CreditCards", "Vouchers", "Wallets"})
      .DtoStamp()
      .Index({"CO", "Branch", "COFTillNo"})
      .Build();
}

// CashupNo ends a plain index, so several pick-ups of one till can share a cash-up number and be
// read together.
Table PosTillPickups() {
  return TableBuilder("POSTillPickups", kDb)
      .Text({"CO", "Branch", "TillNo"}, kCodeWidth)
      .Int({"CashupNo"})
      .Text({"PickupDate"}, kDateWidth)
      .Text({"PickupTime"}, kTimeWidth)
      .Money({"Cash", "Cheques", "CreditCards", "Vouchers", "Wallets", "Transfers"})
      .Money(Numbered("TenderAmount", 1, 4))
      .Index({"CO", "Branch", "TillNo", "CashupNo"})
      .Build();
}

Table PosPayOuts() {
  return TableBuilder("POSPayOuts", kDb)
      .Text({"CO", "Branch", "TillNo"}, kCodeWidth)
      .Text({"DocNo"}, kAccountWidth)
      .Money({"Amount"})
      .Index({"CO", "Branch", "TillNo", "DocNo"})
      .Build();
}

// Status "P" = paid.
Table PosVouchers() {
  // The Paid columns stand apart from the index, so a voucher is found by its number whether or
  // not it has been paid.
  return TableBuilder("POSVouchers", kDb)
      .Text({"CO"}, kCodeWidth)
      .Text({"VoucherNo"}, kAccountWidth)
      .Text({"Status"}, kFlagWidth)
      .Text({"PaidDate"}, kDateWidth)
      .Text({"PaidTillNo"}, kCodeWidth)
      .Text({"PaidTxTp"}, kTxTpWidth)
      .Text({"PaidDocNo"}, kAccountWidth)
      .Index({"CO", "VoucherNo"})
      .Build();
}

}  // namespace

std::vector<Table> CompanyPosTables() {
  return {PosTillMaster(), PosCofTillMst(), PosTillPickups(), PosPayOuts(), PosVouchers()};
}

}  // namespace halhq::schema
