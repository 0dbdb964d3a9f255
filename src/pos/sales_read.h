// Reading a sales document's tenders and the guard against posting it twice.
// (The header and line reads are declared with SalesDocument.) Each routine
// returns false with the handler's message in session.trig.ReturnMsg:
//   "[HQ-POSCSH-006] SQL Error Reading DOCPayments : <database message>"
//   "[HQ-POSCSH-002] Error Reading DEBTxan <database message>"
#ifndef HALHQ_POS_SALES_READ_H_
#define HALHQ_POS_SALES_READ_H_

#include <string>

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

// The queries of the document reads and of the double-posting guard, as the
// routines run them (for reading them ahead, pos/sales_read_ahead.h): the
// header by the trigger's key, the lines and tenders by doc's key, the
// DEBTxan row by doc's values.
std::string DOCHeaderQuery(const Session& session);
std::string DOCDetailsQuery(const SalesDocument& doc);
std::string DOCPaymentsQuery(const SalesDocument& doc);
std::string ProcessedQuery(const Session& session, const SalesDocument& doc);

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
