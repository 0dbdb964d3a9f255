// Posting a validated sales document: every statement of the document goes
// into one SQL batch, in this order, and the batch runs as one transaction
// that also writes the trigger's final status "9":
//   the cost refresh still waiting (doc.CostRefreshSQL), GL rows (account documents, parameter CO 20 "Y"), DEBTxan rows, debtor
//   balance and pre-authorisation close (account documents), branch
//   triggers, till totals (cash documents), kit, stock balance, daily
//   statistics and movement rows, dispatch trigger, the voucher redemptions
//   of a cash sale (with their offline-till rows), the split-item
//   settlement, the trigger's status.
// Everything the batch needs is read before it runs, so nothing of the
// document is left to a later transaction: a sale is never done with a
// voucher unpaid or its singles uncounted.
//
// False with the reason in session.trig.ReturnMsg: the message of the step
// that failed, or, when the batch itself fails on the database (everything
// of the document rolled back),
//   "[poscsh_Post_Document] SQL Error Posting Document : <database message>"
// True: TrigStatus "9" and the status is already committed.
#ifndef HALHQ_POS_SALES_POST_H_
#define HALHQ_POS_SALES_POST_H_

#include <string>

#include "core/session.h"
#include "pos/sales_document.h"
#include "pos/sales_writers.h"

namespace halhq {

bool poscsh_Post_Document(Session& session, SalesDocument& doc, SalesWriters& writers);

// True when a document of type `tx_tp` posts to the GL: an account sale or
// return while parameter CO 20 is "Y". Its GL trace number then commits on
// its own before the document's batch, and the till's split rows it posts
// are deleted at once.
bool poscsh_PostsGL(Session& session, const std::string& tx_tp);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_POST_H_
