// Triggers for offline tills: one SvrTrig row of type "OTLSVR" for every till
// marked offline in POSTillMaster, of one branch or of every branch of the
// company that is not a head-office branch. Voucher handling sends voucher
// numbers to the offline tills this way.
//
//   OfflineTillRequest request = otltrig_Init();
//   request.CO = doc.CO; request.Branch = "001"; request.SubAccount = "POSVCU";
//   request.DocNo = voucher_no;
//   otltrig_Generate(session, request);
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
};

// A request with the values every caller starts from.
inline OfflineTillRequest otltrig_Init() { return OfflineTillRequest{}; }

// False when the request is incomplete (its reason in request.ErrorText and
// session.ErrorText); true otherwise, whether or not any row was written.
bool otltrig_Generate(Session& session, OfflineTillRequest& request);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_OFFLINE_TILL_TRIGGERS_H_
