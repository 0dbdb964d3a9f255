// The sales-document handler: a cash sale (POSCSH), cash return (POSCSR),
// account sale (POSASL) or account return (POSART) named by the trigger
// becomes the head-office ledger rows of its document.
//
// Steps: read DOCHeader, DOCDetails and DOCPayments; stop, successfully and
// writing nothing, when the document's DEBTxan row shows it posted before;
// validate (debtor, lines, cost refresh, totals, items); post it (see
// poscsh_Post_Document).
//
// True with TrigStatus "9" when the document is posted (its status committed
// with it) or was posted before (ReturnMsg "[HQ-POSCSH-001] Document
// Previously Processed on ..."; the dispatcher writes the status). False with
// the reason in session.trig.ReturnMsg; only the cost refresh may have been
// committed then. An error of the transaction-type look-up is raised to the
// dispatcher.
#ifndef HALHQ_POS_SALES_DOCUMENTS_H_
#define HALHQ_POS_SALES_DOCUMENTS_H_

#include "core/session.h"

namespace halhq {

bool poscsh_ProcessDocument(Session& session);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_DOCUMENTS_H_
