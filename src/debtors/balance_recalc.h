// The rebuild of one debtor account's aged balances from its ledger DEBTxan:
// the account's DEBBalance rows (CO, SHDEB) are replaced by one row per
// accounting period from the one before the account's first ledger period up
// to CurrentAP. Everything is read first; the DELETE and every period's row
// then run as one batch in one transaction: all periods or none. Per period P:
//   D buckets  the debits of P and the six periods before it (and all older
//              ones in "over"), with every credit up to P applied to the
//              oldest first (see ageing_table.h);
//   B buckets  the signed open balances (DEBTxan.Balance) the ledger rows of
//              those periods still carry.
//
//   deb_Calc_OI_Aged_Balance(session, "D1001");
//
// A read that fails is shown in the System Error window (program
// "SysDEBBalance_ReCalc", or "SysHQ_DEBPayments" for the entry routine) and
// fails the rebuild with the database's message; the account's balance rows
// are then left as they were.
#ifndef HALHQ_DEBTORS_BALANCE_RECALC_H_
#define HALHQ_DEBTORS_BALANCE_RECALC_H_

#include <string>
#include <vector>

#include "core/session.h"
#include "debtors/ageing_table.h"

namespace halhq {

// True when every period's row was written and committed. False, with the
// reason in session.trig.ReturnMsg and the old rows untouched, when:
//   "[deb_Calc_OI_Aged_Balance] SQL Error on Table: DebTxan :- <message>"
//   "[deb_Calc_OI_Aged_Balance] SQL Error on Table: SysAP :- <message>"
//   "[deb_Calc_OI_Aged_Balance] No accounting periods from <start> to <CurrentAP>"
//   "[deb_Calc_OI_Aged_Balance] SQL Error on Table: DEBBalance :- <message>"  (the batch)
//   a message of the routines below.
bool deb_Calc_OI_Aged_Balance(Session& session, const std::string& account);

// The rebuild's statements without running them: reads everything and starts
// a new session.batch with the DELETE and every period's row, for a caller
// that commits them together with statements of its own. False, with the
// batch empty and the reason in session.trig.ReturnMsg, on the read failures
// above.
bool AddAgedBalanceRebuildSQL(Session& session, const std::string& account);

// Adds the row of period `ap` to session.batch. False when the periods up to
// `ap` are none ("[dbal_Calculate_Balance] No accounting periods up to <ap>")
// or cannot be read ("[dbal_Calculate_Balance] SQL Error on Table: SysAP :-
// <message>", System Error "DBAL-01"), or as below.
bool dbal_Calculate_Balance(Session& session, const std::string& account, int ap);

// Fills the debits and credits of `table` (the periods up to `ap`, ascending)
// from the ledger, ages them and adds the period's DEBBalance row to
// session.batch. False when the ledger cannot be read
// ("[dbal_Calc_Period_Balances] SQL Error on Table: DEBTxan :- <message>",
// System Error "DBAL-02"), or as below.
bool dbal_Calc_Period_Balances(Session& session, const std::string& account, int ap,
                               std::vector<AgeingRow>& table);

// The account's signed open balance (debits plus, credits minus) of the
// ledger rows in period `ap` (mode "N") or before it (mode "Y"), rounded to
// 2 decimals, into *balance (0 when there are none). False when the read
// fails ("[dbal_Calc_Balance_By_Period] SQL Error on Table: DEBTxan :-
// <message>", System Error "DBAL-03").
bool dbal_Calc_Balance_By_Period(Session& session, const std::string& account, int ap,
                                 const std::string& mode, double* balance);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_BALANCE_RECALC_H_
