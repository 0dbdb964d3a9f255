// The named checks of a store's day. Each reads the store's company database
// with a few set-based queries (never one per document) and appends the rows
// that differ to its result. All throw db::DbError when a read fails.
//
// "Posted" below means: the document's trigger finished ("9") or the
// debtors' ledger holds its document row, the record the posting itself
// uses to recognise a document posted before.
#ifndef HALHQ_RECONCILE_CHECKS_H_
#define HALHQ_RECONCILE_CHECKS_H_

#include "core/db/connection.h"
#include "reconcile/reconciliation.h"
#include "reconcile/store_day.h"

namespace halhq::reconcile {

// Sales documents of the day without any trigger (documents_without_trigger),
// and posted ones whose DEBTxan rows are not there exactly once with the
// document's total: the document row, and for a cash document the payment
// row (debtor_rows).
void CheckDocuments(db::Connection& conn, const StoreDay& day, CheckResult& without_trigger,
                    CheckResult& debtor_rows);

// Sales triggers created that day whose document is missing.
void CheckTriggersWithoutDocument(db::Connection& conn, const StoreDay& day, CheckResult& result);

// Triggers created that day (loyalty reports apart) not finished: waiting,
// claimed or failed, with their messages.
void CheckUnfinishedTriggers(db::Connection& conn, const StoreDay& day, CheckResult& result);

// Documents of the day that the debtors' ledger shows posted: per item, the quantity of the stock
// lines (kits through their components) against the quantity their STKTxan movements carry, a
// movement against the document's direction counting negative.
void CheckStockMovements(db::Connection& conn, const StoreDay& day, CheckResult& result);

// General-ledger traces of the store's day whose debits and credits differ.
void CheckGlTraces(db::Connection& conn, const StoreDay& day, CheckResult& result);

// Each debtor account and period the store's day touched: the sum of the
// balance row's debtor buckets (DCurr .. DOver) against the account's
// transactions up to that period, debits less credits.
void CheckDebtorBalances(db::Connection& conn, const StoreDay& day, CheckResult& result);

}  // namespace halhq::reconcile

#endif  // HALHQ_RECONCILE_CHECKS_H_
