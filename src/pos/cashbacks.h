// Cash-backs (trigger "POSCBK" in any case): cash handed to a customer
// against a card payment. For a cash-back document of today the handler
// takes the cash out of the till's Cash total and adds the card amount to
// its CreditCards total, in one transaction with the trigger's status "9":
//
//   UPDATE POSTillMaster SET [Cash] = [Cash] - '200',[CreditCards] =
//   [CreditCards] + '200',[DTODate]  = ... WHERE [CO] = '01'   AND [Branch] =
//   '001'   AND [TillNo] = '01' ;
//
// The document is the DOCHeader row of the company, SourceBranch = trigger
// Branch, the trigger's TxTp and DocNo; it must have at least one DOCPayments
// row. A document of another day is acknowledged (true, status "9") without
// any update. A till without a POSTillMaster row is not an error.
//
// Failures (false, the reason in session.trig.ReturnMsg; the document's
// failures are logged with the same text):
//   "[HQ-POSCBK-001] NO DocHeader Record Found"
//   "[HQ-POSCBK-002] Error Reading DOCHEADER:\r<database message>"
//   "[HQ-POSCBK-003] NO DocPayment Record Found"
//   "[HQ-POSCBK-004] SQL Error Reading DOCPayments: \r<database message>"
//   "[poscbk_Update_TillMaster] Error Updating POSTillMaster: <database message>"
#ifndef HALHQ_POS_CASHBACKS_H_
#define HALHQ_POS_CASHBACKS_H_

#include "core/session.h"

namespace halhq {

bool poscbk_Process(Session& session);

}  // namespace halhq

#endif  // HALHQ_POS_CASHBACKS_H_
