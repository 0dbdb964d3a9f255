// Debtor master synchronisation: a branch that creates, changes or deletes a
// debtor leaves a trigger whose type starts with "DEBMS". The head office
// brings its DEBMaster row (CO, SHDEB, TrigAccount) into line with the
// branch's source row and passes the same trigger on to every other trading
// branch (SvrTrig). Type "DEBMSD" deletes the debtor when it has no DEBTxan
// rows and closes it (Status "X") when it has.
//
// The row change, the branch triggers and the trigger's status "9" commit in
// one transaction. Failures, in ReturnMsg:
//   [300001] NO DebMaster Record Found                 source row missing
//   [300002] SQL Error Reading DEBMaster : <reason>    source unreadable, or
//            no source database configured for the service
//   [300003] Error Creating SvrTrig : <writer result>  branch triggers (update)
//   <writer result>                                    branch triggers (delete)
//   SQL Error Reading DEBMaster : <db message>         delete: row look-up failed
//   SQL Error Reading DEBTxan : <db message>           delete: count failed
//   [sud_Process_DebMaster] <db message>               batch failed (update)
//   [sud_Delete_Debtor] <db message>                   batch failed (delete)
// A DEBMSD trigger for a debtor that is not there writes nothing and ends
// "9" ("Debtor Already Deleted").
#ifndef HALHQ_DEBTORS_DEBTOR_MASTER_H_
#define HALHQ_DEBTORS_DEBTOR_MASTER_H_

#include <string>

#include "core/session.h"
#include "debtors/source_debtor.h"

namespace halhq {

// The handler of every "DEBMS..." trigger.
bool sud_Process_DebMaster(Session& session);

// Adds the upsert of the source row to session.batch: the 105 columns are
// updated when the head office has the debtor, else the row is inserted with
// the source's CO, Branch and Account. Always true.
bool sud_Write_DebMaster(Session& session, const SourceDebtor& source);

// Adds one SvrTrig row of type `tx_tp` per trading branch except
// `exclude_branch` (all_branches "Y"), carrying the trigger's values, to
// session.batch. False with the writer's result in ReturnMsg.
bool sud_Write_SvrTrig(Session& session, const std::string& tx_tp,
                       const std::string& all_branches, const std::string& exclude_branch);

// The deletion path of "DEBMSD".
bool sud_Delete_Debtor(Session& session);

// The condition that addresses the debtor in the statements of a change:
// "CO = '01' AND Branch = '001' AND Account = 'D1001'" (CO, SHDEB, TrigAccount).
std::string sud_DebtorKey(const Session& session);

// What the deletion does: "0" delete, "2" close, "9" nothing to write (the
// debtor is not there), "E" a read failed (its message in ReturnMsg).
std::string sud_Validate_Debtor(Session& session);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_DEBTOR_MASTER_H_
