// The debtor side of a sales document, added to the document's SQL batch:
// its DEBTxan rows (which also mark it as posted), the debtor's aged balance
// and the pre-authorisation close of account documents, and the server
// triggers that tell the branches about it. Nothing here runs a statement.
//
// A cash sale of 100.00 leaves two rows on the cash account that cancel out:
//   POSCSH  D 100  "Cash sale"
//   POSPMC  C 100  "PAYMENT FOR Cash sale"   (DTOTime = the validation time)
// an account sale one row on the debtor and +TotalIncl on its current bucket.
//
// Each routine returns false with the handler's message in
// session.trig.ReturnMsg (the writer's "code - message" at its end):
//   "[HQ-POSCSH-010] Error Writing DEBTxan : No Detail Lines Found"
//   "[HQ-POSCSH-010] Error Writing DEBTxan : <writer result>"
//   "[HQ-POSCSH-011] Error Writing DEBTxan: POSPMC - <writer result>"
//   "[HQ-POSCSH-012] Error Writing DEBBalance: <writer result>"
//   "[HQ-POSCSH-024] Error Writing SvrTrig : <writer result>"  (cash account)
//   "[HQ-POSCSH-009] Error Writing SvrTrig : <writer result>"  (a debtor)
#ifndef HALHQ_POS_SALES_DEBTOR_POSTINGS_H_
#define HALHQ_POS_SALES_DEBTOR_POSTINGS_H_

#include <string>

#include "core/session.h"
#include "pos/sales_document.h"
#include "pos/sales_writers.h"

namespace halhq {

// The document's row and, for cash documents, its payment row.
bool poscsh_Write_DEBTxan(Session& session, const SalesDocument& doc, SalesWriters& writers);

// +TotalIncl (POSASL) or -TotalIncl (POSART) on the current bucket of the
// debtor's balance for the document's period.
bool poscsh_Write_DEBBalance(Session& session, const SalesDocument& doc, SalesWriters& writers);

// Closes (Status 'C') every pre-authorisation of the debtor at the
// document's branch on the document's date; none need exist.
void poscsh_Close_PreAuth(Session& session, const SalesDocument& doc);

// The branch triggers of a document made at a branch of category C, D or E:
// for a debtor one SvrTrig row per other trading branch; for the cash
// account (the user's DefAccount) one row for the trigger's branch, and only
// when parameter SVR 300 is "Y". Nothing for other categories.
bool poscsh_Write_BranchTriggers(Session& session, const SalesDocument& doc);

// One trigger request through TSvrTrig for the document; `all_branches`
// "Y" fans out to every trading branch but `exclude_branch`. False with the
// writer's result in `result`.
bool poscsh_Write_SvrTrig(Session& session, const SalesDocument& doc,
                          const std::string& all_branches, const std::string& exclude_branch,
                          std::string& result);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_DEBTOR_POSTINGS_H_
