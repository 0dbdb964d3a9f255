// The company set-up tables: users and their rights, company and branch
// masters, accounting periods, shared branches, parameter overrides, tax
// rates, numbering, the Infinity failure log and the counter table of the
// numbering procedure.
#include "schema/table_builder.h"

namespace halhq::schema {
namespace {

constexpr Database kDb = Database::kCompany;

Table SysUser() {
  return TableBuilder("SysUser", kDb)
      .Text({"UserCode"}, kUserWidth)
      .Text({"UserGroup"}, kCodeWidth)
      .Text({"UserName"}, kNameWidth)
      .Text({"UserPswd"}, kNameWidth)
      .Text({"Status"}, kFlagWidth)
      .Text({"DefCO", "DefBranch", "DefWH", "DefSalesRep"}, kCodeWidth)
      .Text({"DefAccount"}, kAccountWidth)
      .Text({"DefTillNo"}, kCodeWidth)
      .Text({"UseSession", "Supervisor"}, kFlagWidth)
      .Text({"SuperCardNo"}, kAccountWidth)
      .Text({"AllowCash", "AllowCheques", "AllowCreditCards", "AllowVouchers", "AllowTransfers"},
            kFlagWidth)
      .Text(Numbered("AllowTenderType", 1, 4), kFlagWidth)
      .Text(Numbered("TenderType", 1, 4), kCodeWidth)
      .Text(Numbered("TenderForm", 1, 4), kNameWidth)
      .Money({"LimitCash", "LimitCreditCards", "LimitVouchers", "LimitTransfers"})
      .Money(Numbered("LimitTenderType", 1, 4))
      .Text({"AllowViewCost", "AllowViewProfit"}, kFlagWidth)
      .Text({"DefaultPrinter"}, kDetailsWidth)
      .Index({"UserCode"})
      .Build();
}

Table SysUserGroup() {
  return TableBuilder("SysUserGroup", kDb)
      .Text({"CO", "UserGroup"}, kCodeWidth)
      .Text({"AllowViewCost", "AllowViewProfit"}, kFlagWidth)
      .Index({"CO", "UserGroup"})
      .Build();
}

// The companies and branches a user may log in to.
Table SysUserComp() {
  return TableBuilder("SysUserComp", kDb)
      .Text({"UserCode"}, kUserWidth)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Index({"UserCode", "CO", "Branch"})
      .Build();
}

Table SysCompany() {
  return TableBuilder("SysCompany", kDb)
      .Text({"CO"}, kCodeWidth)
      .Text({"COName"}, kNameWidth)
      .Text(Numbered("COBusAddress", 1, 4), kNameWidth)
      .Text(Numbered("COPostAddress", 1, 4), kNameWidth)
      .Text({"COPhone", "COFax"}, kAccountWidth)
      .Text({"COEMail"}, 100)
      .Text({"CORegNo", "COVatNo"}, kAccountWidth)
      .Text({"COWebSite"}, 100)
      .Index({"CO"})
      .Build();
}

// TradingBranch "Y" and BranchCategory ("H" head office, "C", "D", "E" ...)
// decide which branches get server triggers.
Table SysBranch() {
  return TableBuilder("SysBranch", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"BRName"}, kNameWidth)
      .Text({"ShortName"}, kAccountWidth)
      .Text(Numbered("BRBusAddress", 1, 4), kNameWidth)
      .Text(Numbered("BRPostAddress", 1, 4), kNameWidth)
      .Text({"BRTel", "BRFax"}, kAccountWidth)
      .Text({"BRWebSite"}, 100)
      .Text({"Online"}, kFlagWidth)
      .Text({"BranchType"}, kCodeWidth)
      .Text({"TradingBranch", "BranchCategory"}, kFlagWidth)
      .Index({"CO", "Branch"})
      .Build();
}

// The branch whose stock, creditors, debtors, ledger, purchases and VIP data
// a branch uses.
Table SysBRShare() {
  return TableBuilder("SysBRShare", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"SHSTK", "SHCRD", "SHDEB", "SHGLG", "SHPUR", "SHVIP"}, kCodeWidth)
      .Index({"CO", "Branch"})
      .Build();
}

// Accounting periods: AP is an integer such as 202503.
Table SysAP() {
  return TableBuilder("SYSAP", kDb)
      .Text({"CO"}, kCodeWidth)
      .Int({"AP"})
      .Text({"FromDate", "ToDate"}, kDateWidth)
      .Text({"APOpen", "APActive"}, kFlagWidth)
      .Index({"CO", "AP"})
      .Index({"CO", "FromDate", "ToDate"})
      .Build();
}

Table SysParameter() {
  return TableBuilder("SYSParameter", kDb)
      .Text({"CO", "Branch", "ModCode"}, kCodeWidth)
      .Text({"UserCode"}, kUserWidth)
      .Int({"ParamNo"})
      .Text({"ParamValue"}, kDetailsWidth)
      .Index({"CO", "Branch", "ModCode", "UserCode"})
      .Build();
}

Table SysGrpParam() {
  return TableBuilder("SYSGrpParam", kDb)
      .Text({"CO", "UserGroup"}, kCodeWidth)
      .Int({"ParamNo"})
      .Text({"ParamValue"}, kDetailsWidth)
      .Index({"CO", "UserGroup"})
      .Build();
}

Table SysTax() {
  return TableBuilder("SysTax", kDb)
      .Int({"SeqNo"})
      .Text({"TaxCode"}, kCodeWidth)
      .Text({"TaxDesc"}, kNameWidth)
      .Qty({"TaxRate"})
      .Text({"FromDate", "ToDate"}, kDateWidth)
      .Index({"SeqNo"})
      .Build();
}

// Last numbers issued by the program itself (the GL trace number: ModCode
// "GLG", TxTp "GLGTRC").
Table SysNumbers() {
  return TableBuilder("SYSNUMBERS", kDb)
      .Text({"CO", "ModCode"}, kCodeWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Int({"Number"})
      .Index({"CO", "ModCode", "TxTp"})
      .Build();
}

// One row per failed send to the Infinity platform.
Table SysInfinityLogs() {
  return TableBuilder("SysInfinityLogs", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"LogDate"}, kDateWidth)
      .Text({"DocNo"}, kAccountWidth)
      .Text({"TxTp"}, kTxTpWidth)
      .Memo({"APIRequestbody", "APIResponse", "APIErrorMsg"})
      .Text({"APIEndpoint", "BaseURL"}, kDetailsWidth)
      .Text({"XUsername", "XPassword", "XPlatformType"}, kDetailsWidth)
      .Text({"CardNo"}, kNameWidth)
      .Index({"CO", "Branch", "LogDate"})
      .Build();
}

// The counters of the numbering procedure HALCYON_GENERATE_NUMBER, one row
// per series; the widths are those of the procedure's parameters.
Table HalcyonDocNumbers() {
  return TableBuilder("HalcyonDocNumbers", kDb)
      .Text({"CO", "Branch"}, kCodeWidth)
      .Text({"ModCode"}, 3)
      .Text({"TxTp"}, 6)
      .Int({"Number"})
      .Index({"CO", "Branch", "ModCode", "TxTp"})
      .Build();
}

}  // namespace

std::vector<Table> CompanySysTables() {
  return {SysUser(),    SysUserGroup(),    SysUserComp(),      SysCompany(),  SysBranch(),
          SysBRShare(), SysAP(),           SysParameter(),     SysGrpParam(), SysTax(),
          SysNumbers(), SysInfinityLogs(), HalcyonDocNumbers()};
}

}  // namespace halhq::schema
