// The company context of the service being processed: which store and
// database, and what the log-in loaded (company, branch, shared branches,
// accounting period, user defaults). Every handler reads it.
#ifndef HALHQ_CORE_SERVICE_CONTEXT_H_
#define HALHQ_CORE_SERVICE_CONTEXT_H_

#include <array>
#include <string>

#include "core/environment.h"

namespace halhq {

struct ServiceContext {
  // The service row being processed.
  std::string ServiceCO, ServiceBranch, ServiceName;
  std::string ServiceHost, ServiceDBName, ServiceConnector;
  std::string ServiceUser, ServicePswd, ServiceOnAzure;
  // The service's source database of debtor master changes (vcServices
  // RemDB... columns); not configured while DBName is blank. Its password is
  // never logged or shown.
  DbSettings RemoteDB;

  // Company and branch of the log-in, and the branches whose data they share.
  std::string CO, Branch;
  std::string SHSTK, SHDEB, SHGLG, SHCRD, SHPUR, SHVIP;

  std::string UserCode = "SYSTEM";
  std::string UserName, UserGroup;

  int CurrentAP = 0;
  std::string APFromDate, APToDate;

  // What the log-in read for its user (SysUser, SysUserGroup). Numbered
  // columns use the column's number as index; index 0 is unused. The user's
  // password is compared at the log-in and never kept.
  std::string UserDefCO, UserDefBranch, DefWH, DefSalesRep, DefAccount, DefTillNo, UseSession;
  std::string Supervisor, SuperCardNo;
  std::string AllowCash, AllowCheques, AllowCreditCards, AllowVouchers, AllowTransfers;
  std::array<std::string, 5> AllowTenderType, TenderType, TenderForm;
  double LimitCash = 0, LimitCreditCards = 0, LimitVouchers = 0, LimitTransfers = 0;
  std::array<double, 5> LimitTenderType{};
  std::string AllowViewCost, AllowViewProfit;
  std::string DefaultPrinter;
  std::string COFTillNo, COFTillName;  // the user's cash-office till; empty when none

  // Company master (SysCompany).
  std::string COName;
  std::array<std::string, 5> COBusAddress, COPostAddress;
  std::string COPhone, COFax, COEMail, CORegNo, COVatNo, COWebSite;

  // Branch master (SysBranch).
  std::string BRName, ShortName;
  std::array<std::string, 5> BRBusAddress, BRPostAddress;
  std::string BRTel, BRFax, BRWebSite, Online, BranchType, TradingBranch, BranchCategory;

  // True when today's accounting period is not open or not active.
  bool PeriodError = false;

  // The default bank (GLGBankMaster row named by parameter CO 69).
  std::string BankName, BankBranchCode, BankAccNo;

  // Company and branch of the last parameter load, and the parameter values
  // filed per group: ModuleParams[group][number], number 1 to 300.
  std::string ParamCO, ParamBranch;
  std::array<std::array<std::string, 301>, 15> ModuleParams;
};

}  // namespace halhq

#endif  // HALHQ_CORE_SERVICE_CONTEXT_H_
