// Debtor payments: a payment on account at a branch is a DOCHeader document
// (with its DOCPayments) announced by a trigger whose type starts with
// "DEBPM". The head office posts it once into DEBTxan (CO, SHDEB) and then
// rebuilds the debtor's aged balances (balance_recalc.h).
//
// The ledger row commits first, fenced by the claim (the rebuild reads it
// back); the rebuilt balances and the trigger's status "9" then commit
// together, so a trigger is never "9" while its balances lack the payment. A
// trigger for a document already in the ledger (a second trigger, or a run
// that ended between the two commits) posts nothing, rebuilds the balances
// with its status "9" ("Payment Already Processed").
// Failures, in ReturnMsg (the trigger ends "2"):
//   Payment Document NOT FOUND : [<TrigCO>/<TrigBranch>] - <TrigDocNo>
//   [debpmt_Read_Payment] SQL Error on Table: DOCHeader :- <db message>
//   [debpmt_Read_Payment] SQL Error on Table: DOCPayments :- <db message>
//   [debpmt_IsProcessed] SQL Error on Table: DEBTxan :- <db message>
//   Error Writing DEBTxan : <writer result>
//   [debpmt_Post_Payment] <db message>           the posting batch failed
//   [HQ-CLAIM-001] Claim Lost: ...                 the claim was taken over; the
//                                                  row is left to its new owner
//   [deb_Calc_OI_Aged_Balance] <reason>          the rebuild failed
#ifndef HALHQ_DEBTORS_DEBTOR_PAYMENTS_H_
#define HALHQ_DEBTORS_DEBTOR_PAYMENTS_H_

#include "core/db/result_set.h"
#include "core/session.h"
#include "writers/deb_txan.h"

namespace halhq {

// The handler of every "DEBPM..." trigger.
bool debpmt_Process_Payment(Session& session);

// Reads the payment document's header (CO, SHDEB, the logged-in branch as
// its SourceBranch, TrigTxTp, TrigDocNo) into `header` and checks that its
// payments can be read.
bool debpmt_Read_Payment(Session& session, db::ResultSet& header);

// True when DEBTxan already holds this document: the same company, debtor
// branch, source branch, type, number and account. A failed look-up is an
// error, not "not posted": `failed` is set and ReturnMsg says why.
bool debpmt_IsProcessed(Session& session, bool& failed);

// Writes the ledger row with the trigger's status, then rebuilds the
// account's balances (also when the posting failed).
bool debpmt_Post_Payment(Session& session, const db::ResultSet& header);

// Adds the DEBTxan row of the header, built by `writer`, to session.batch.
// False with "Error Writing DEBTxan : <result>" in ReturnMsg.
bool debpmt_Write_DebTxan(Session& session, TDebTxan& writer, const db::ResultSet& header);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_DEBTOR_PAYMENTS_H_
