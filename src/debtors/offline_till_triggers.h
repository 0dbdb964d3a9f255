// Triggers for offline tills: one SvrTrig row of type "OTLSVR" for every till
// marked offline in POSTillMaster, of one branch or of every branch of the
// company that is not a head-office branch (category "H"; trading or not).
// Voucher handling sends voucher numbers to the offline tills this way.
//
//   OfflineTillRequest request = otltrig_Init();
//   request.CO = doc.CO; request.Branch = "001"; request.SubAccount = "POSVCU";
//   request.DocNo = voucher_no;
//   otltrig_Generate(session, request);
//
// Each row is addressed to its till: TillNo and Text3 both hold the till
// number; Status is "0", the creation stamp is the server date, the local
// time, the session's user and machine:
//
//   INSERT INTO SVRTrig ( [Status], [CO], [Branch], [TxTp], ... [SAPKey],
//   [RetryCnt] ) VALUES ( '0','01','001','OTLSVR', ... '','0')
//
// The rows of one branch are one transaction, in till order; a branch whose
// batch fails keeps none of its rows and the next branch is still done.
//
// otltrig_Generate starts a fresh SQL batch per branch: call it only when no
// statement of the caller is pending in session.batch.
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
  // "SQL Error on Table: SVRTrig :-" + the database's message when the batch
  // of a branch failed (its rows are not written); empty when every batch
  // committed. Generate still returns true: a caller that must not lose the
  // rows checks this.
  std::string WriteError;
};

// A request with the values every caller starts from.
inline OfflineTillRequest otltrig_Init() { return OfflineTillRequest{}; }

// False when the request is incomplete (its reason in request.ErrorText and
// session.ErrorText); true otherwise, whether or not any row was written.
// The reasons, checked in this order:
//   "Company Code is Blank"                           CO blank
//   "Branch Code is Blank"                            AllBranches exactly "N", Branch blank
//   "Transaction Type is Blank"                       TxTp blank
//   "Sub-Account Transaction Action CANNOT be Blank"  SubAccount blank
// After an accepted request, request.ErrorText tells what was not written:
// "NO Branch Records FOUND", "NO Offline TILLS FOUND " (last branch read had
// none), "SQL Error on Table: SYSBranch :-<message>", "SQL Error on Table:
// POSTillMaster :-<message>" (read failures, also shown as System Error
// "999999"). A failed write is in WriteError.
bool otltrig_Generate(Session& session, OfflineTillRequest& request);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_OFFLINE_TILL_TRIGGERS_H_
