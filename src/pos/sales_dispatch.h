// The dispatch trigger of a sales document whose goods another branch
// dispatches (DeliveryMethod "DCDISPATCH" and a DispatchBranch): one SvrTrig
// row of type "DSPINV" for the dispatch branch, carrying the document's type
// (StockCode), source branch (LinkCode), number and account, added to the
// document's SQL batch.
//
// False with "[HQ-POSCSH-022] Error Writing DC Dispatch Trigger: <writer
// result>" in session.trig.ReturnMsg (also System Error "HQ-POSCSH-022").
#ifndef HALHQ_POS_SALES_DISPATCH_H_
#define HALHQ_POS_SALES_DISPATCH_H_

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

// True when the document asks for a dispatch trigger.
bool WantsDispatchTrigger(const SalesDocument& doc);

bool poscsh_Write_DispatchTrigger(Session& session, const SalesDocument& doc);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_DISPATCH_H_
