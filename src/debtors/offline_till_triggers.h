// Triggers for offline tills: one SvrTrig row of type "OTLSVR" for every till
// marked offline in POSTillMaster, of one branch or of every branch of the
// company that is not a head-office branch (category "H"; trading or not).
// Voucher handling sends voucher numbers to the offline tills this way.
//
//   OfflineTillRequest request = otltrig_Init();
//   request.CO = doc.CO; request.Branch = "001"; request.SubAccount = "POSVCU";
//   request.DocNo = voucher_no;
//   if (!otltrig_Generate(session, request)) return Fail(request.ErrorText);
//   ... the caller's own statements and its trigger's status, then one hal_ExecSQL
//
// Each row is addressed to its till: TillNo and Text3 both hold the till
// number; Status is "0", the creation stamp is the server date, the local
// time, the session's user and machine:
//
//   INSERT INTO SVRTrig ( [Status], [CO], [Branch], [TxTp], ... [SAPKey],
//   [RetryCnt] ) VALUES ( '0','01','001','OTLSVR', ... '','0')
//
// The rows are appended to the caller's SQL batch, branch by branch in till
// order, and nothing is executed here: they commit in the caller's
// transaction together with the event that asked for them and with its
// trigger's status, so an event is sent to the tills once, however often its
// trigger is run again after a failure or a crash.
#ifndef HALHQ_DEBTORS_OFFLINE_TILL_TRIGGERS_H_
#define HALHQ_DEBTORS_OFFLINE_TILL_TRIGGERS_H_

#include <string>

#include "core/session.h"

namespace halhq {

struct OfflineTillRequest {
  std::string CO;
  std::string Branch;              // single-branch mode: the branch whose tills get a row
  std::string AllBranches = "N";   // "Y": every branch whose category is not "H"
  std::string TxTp = "OTLSVR";
  std::string StockCode, LinkCode, Description1, PriceCode, Account;
  std::string SubAccount;          // the action the till carries out; required
  std::string DocNo;
  std::string TillNo;              // not used: each row gets the till it is addressed to
  std::string Text1, Text2;
  std::string Text3;               // not used: Text3 receives the till number
  int RetryCnt = 0;
  std::string ErrorText;           // the reason of the last rejection or failed read
};

// A request with the values every caller starts from.
inline OfflineTillRequest otltrig_Init() { return OfflineTillRequest{}; }

// Appends the request's rows to session.batch. False, with the reason in
// request.ErrorText and session.ErrorText and nothing appended, when the
// request is incomplete, checked in this order:
//   "Company Code is Blank"                           CO blank
//   "Branch Code is Blank"                            AllBranches exactly "N", Branch blank
//   "Transaction Type is Blank"                       TxTp blank
//   "Sub-Account Transaction Action CANNOT be Blank"  SubAccount blank
// or when a read fails (also shown as System Error "999999"):
//   "SQL Error on Table: SYSBranch :-<database message>"
//   "SQL Error on Table: POSTillMaster :-<database message>"
//   "SQL Error on Table: SVRTrig :-<database message>"  (the server date of the stamp)
// True otherwise, whether or not any row was appended; request.ErrorText then
// says when none was: "NO Branch Records FOUND", "NO Offline TILLS FOUND "
// (the last branch read had none).
bool otltrig_Generate(Session& session, OfflineTillRequest& request);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_OFFLINE_TILL_TRIGGERS_H_
