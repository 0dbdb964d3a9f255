// The scope of one reconciliation: a store (company and branch of its
// service) and one day, with the shared branches that keep the store's
// debtors and stock (SysBRShare), and the SQL fragments the checks share.
//
//   StoreDay d = ReadStoreDay(conn, "01", "002", "2025/03/02");
//   // d.shdeb == "001": the debtor rows of branch 002 live under branch 001
//
// ReadStoreDay throws db::DbError when the read fails.
#ifndef HALHQ_RECONCILE_STORE_DAY_H_
#define HALHQ_RECONCILE_STORE_DAY_H_

#include <string>

#include "core/db/connection.h"

namespace halhq::reconcile {

struct StoreDay {
  std::string co, branch, date;
  std::string shdeb, shstk;  // the branch itself when SysBRShare names none
};

StoreDay ReadStoreDay(db::Connection& conn, const std::string& co, const std::string& branch,
                      const std::string& date);

// The number of the day's sales documents (DayDocuments) and of its
// triggers (DayTriggers).
// Throws db::DbError when a read fails.
void CountDay(db::Connection& conn, const StoreDay& d, long long* documents, long long* triggers);

// The four transaction types of sales documents, as an SQL list.
inline constexpr const char* kSalesTypes = "('POSCSH', 'POSCSR', 'POSASL', 'POSART')";

// Conditions on DOCHeader `alias`: the store's sales documents of the day.
std::string DayDocuments(const StoreDay& d, const std::string& alias);

// " FROM SvrHQTrig t ... WHERE ...": the triggers of the store's company and
// branch created on the day.
std::string DayTriggers(const StoreDay& d);

// Conditions on DEBTxan x: the debtor rows of DOCHeader `alias`'s document
// (the same key the posting uses to recognise a document posted before),
// of any transaction type.
std::string DebtorRowsOf(const StoreDay& d, const std::string& alias);

// The direction of the document's stock movements, "C" for a sale: the
// opposite of its own DrCr, a blank DrCr being "D" for sales and "C" for
// returns as the posting reads it. An SQL expression on DOCHeader `alias`.
std::string CounterDirection(const std::string& alias);

}  // namespace halhq::reconcile

#endif  // HALHQ_RECONCILE_STORE_DAY_H_
