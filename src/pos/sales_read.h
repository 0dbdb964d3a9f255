// Reading a sales document's tenders and the guard against posting it twice.
// (The header and line reads are declared with SalesDocument.) Each routine
// returns false with the handler's message in session.trig.ReturnMsg:
//   "[HQ-POSCSH-006] SQL Error Reading DOCPayments : <database message>"
//   "[HQ-POSCSH-002] Error Reading DEBTxan <database message>"
#ifndef HALHQ_POS_SALES_READ_H_
#define HALHQ_POS_SALES_READ_H_

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

// Reads the document's DOCPayments rows into doc.payments (none is fine).
bool poscsh_Read_DOCPayments(Session& session, SalesDocument& doc);

// Looks for this document's DEBTxan row on the shared debtor branch: the same
// company, source branch, type, number and account. Branches that share a
// debtor branch number their documents apart, so another branch's document
// of the same number is not this one. Sets
// `posted` when there is one, with ReturnMsg "[HQ-POSCSH-001] Document
// Previously Processed on <DTODate> at <DTOTime>". False only on a database
// error.
bool poscsh_Check_Processed(Session& session, const SalesDocument& doc, bool& posted);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_READ_H_
