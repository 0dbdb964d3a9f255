// The rebuild of one debtor account's aged balances from its ledger DEBTxan:
// the account's DEBBalance rows (CO, SHDEB) are deleted, then one row is
// written per accounting period from the one before the account's first
// ledger period up to CurrentAP, each in its own transaction. Per period P:
//   D buckets  the debits of P and the six periods before it (and all older
//              ones in "over"), with every credit up to P applied to the
//              oldest first (see ageing_table.h);
//   B buckets  the signed open balances (DEBTxan.Balance) the ledger rows of
//              those periods still carry.
//
//   deb_Calc_OI_Aged_Balance(session, "D1001");
//
// Failures are shown in the System Error window (program
// "SysDEBBalance_ReCalc", or "SysHQ_DEBPayments" for the entry routine); a
// period that cannot be calculated gets no row and the walk goes on.
#ifndef HALHQ_DEBTORS_BALANCE_RECALC_H_
#define HALHQ_DEBTORS_BALANCE_RECALC_H_

#include <string>
#include <vector>

#include "core/session.h"
#include "debtors/ageing_table.h"

namespace halhq {

// True when the period list was read and walked. False, with the reason in
// ReturnMsg, when the first ledger period or the period list cannot be read,
// or there is no period from the start to CurrentAP (the old rows are then
// already deleted).
bool deb_Calc_OI_Aged_Balance(Session& session, const std::string& account);

// The row of period `ap`. False when the periods up to `ap` are none or
// cannot be read (System Error "DBAL-01").
bool dbal_Calculate_Balance(Session& session, const std::string& account, int ap);

// Fills the debits and credits of `table` (the periods up to `ap`, ascending)
// from the ledger, ages them and writes the period's DEBBalance row. False
// when the ledger cannot be read ("DBAL-02") or the row's batch fails.
bool dbal_Calc_Period_Balances(Session& session, const std::string& account, int ap,
                               std::vector<AgeingRow>& table);

// The account's signed open balance (debits plus, credits minus) of the
// ledger rows in period `ap` (mode "N") or before it (mode "Y"), rounded to
// 2 decimals; 0 when there are none or the read fails ("DBAL-03").
double dbal_Calc_Balance_By_Period(Session& session, const std::string& account, int ap,
                                   const std::string& mode);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_BALANCE_RECALC_H_
