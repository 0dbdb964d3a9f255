// Whether a store's company database holds everything posting needs, read
// from the database itself, each missing piece named with its table and
// what to add. It reads what the server's log-in and the handlers read:
//
//   SysCompany, SysBranch    the company and branch rows, and the rows of
//                            the branches SysBRShare names for shared data
//   SysUser, SysUserGroup,   the server user (active, with the
//   SysUserComp              configuration's ServicePswd), its group for the
//                            company and its access to the company and branch
//   SYSAP                    a period for today and each of the next 31 days
//                            that the log-in can use (open and active, or
//                            one that opens itself on its first day)
//   SysTax                   VAT rates, one of them valid today
//   DEBMaster                the cash debtor: the server user's DefAccount in
//                            the shared debtor branch
//   STKMaster                items in the shared stock branch
//   vcServices RemDB...      a source database that opens, when debtor
//                            changes (DEBMS...) arrive
//   GLGTxTpLinks,            when the company posts account documents to the
//   GLGAccMaster, SYSNUMBERS GL (parameter CO 20 "Y"): each type's links to
//                            existing accounts and the trace number counter
//
//   StoreCheck check = CheckStore(session, service);
//   // check.missing: "SysTax: no VAT rates; add the company's rates (SeqNo,
//   // TaxCode, TaxDesc, TaxRate, FromDate, ToDate)"
//
// Nothing is written: unlike the log-in, a period that would open itself is
// left as it is. The session's configuration (env) must be read; its
// connections to the store and the Common database are closed afterwards.
#ifndef HALHQ_SERVER_STORE_CHECK_H_
#define HALHQ_SERVER_STORE_CHECK_H_

#include <string>
#include <vector>

#include "core/server_fields.h"
#include "core/session.h"

namespace halhq {

struct StoreCheck {
  bool reachable = false;
  std::string error;                 // why not reachable; one line
  std::vector<std::string> missing;  // "<table>: what is missing; what to add"
  bool Ready() const { return reachable && missing.empty(); }
};

// The days a store's accounting periods must cover: today and the next 31.
inline constexpr int kPeriodDaysAhead = 31;

// Checks the store of `service` as of the session clock's today.
StoreCheck CheckStore(Session& session, const StoreRow& service);

// "01/001 Main Street [store1.db]: ready to post", or the count of missing
// pieces followed by one indented line each, or "NOT reachable: <why>".
std::string StoreCheckText(const std::string& title, const StoreCheck& check);

}  // namespace halhq

#endif  // HALHQ_SERVER_STORE_CHECK_H_
