// What a reconciliation of one store's day found: one result per named check,
// each with the rows that differ. The checks only read the store's company
// database; nothing here writes.
//
//   StoreReconciliation r = ReconcileStore(service, "2025/03/02", clock);
//   if (!r.reachable) ...            // r.error says why
//   for (const CheckResult& c : r.checks) if (!c.rows.empty()) ...
//
// Tolerances: money is equal when it differs by less than half a cent
// (kMoneyTolerance), quantities when they differ by less than half of the
// smallest unit a till records (kQuantityTolerance, three decimals).
#ifndef HALHQ_RECONCILE_RECONCILIATION_H_
#define HALHQ_RECONCILE_RECONCILIATION_H_

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace halhq::reconcile {

inline constexpr double kMoneyTolerance = 0.005;
inline constexpr double kQuantityTolerance = 0.0005;

// The checks, in the order they run and are reported.
inline constexpr const char* kDocumentsWithoutTrigger = "documents_without_trigger";
inline constexpr const char* kTriggersWithoutDocument = "triggers_without_document";
inline constexpr const char* kUnfinishedTriggers = "unfinished_triggers";
inline constexpr const char* kDebtorRows = "debtor_rows";
inline constexpr const char* kStockMovements = "stock_movements";
inline constexpr const char* kGlTraces = "gl_traces";
inline constexpr const char* kDebtorBalances = "debtor_balances";
inline constexpr std::array<const char*, 7> kChecks = {
    kDocumentsWithoutTrigger, kTriggersWithoutDocument,
    kUnfinishedTriggers,      kDebtorRows,
    kStockMovements,          kGlTraces,
    kDebtorBalances};

// One row that differs. Fields that do not apply to the check stay empty
// (texts) or unset (amounts).
struct Difference {
  std::string problem;  // what is wrong, in a few words ("no trigger", "document row twice")
  std::string tx_tp, doc_no, account;
  std::string period;  // accounting period of a debtor balance
  std::string trace;   // general-ledger trace number
  std::string stock_code, link_code;
  std::string rec_id, status, message;  // of a trigger
  std::optional<double> expected, found;
};

struct CheckResult {
  std::string check;  // one of kChecks
  std::vector<Difference> rows;
};

struct StoreReconciliation {
  std::string co, branch, name, database;
  std::string date;  // the day reconciled, "yyyy/mm/dd"
  bool reachable = false;
  std::string error;                // why the store could not be reached or read; one line
  std::vector<CheckResult> checks;  // every check of kChecks when reachable
  // The day's sales documents and triggers (store_day.h), so an empty day
  // is told from a good one.
  long long documents = 0, triggers = 0;

  int DifferenceCount() const;
  bool Clean() const { return reachable && DifferenceCount() == 0; }
};

// True when `a` and `b` differ by half a cent or more.
bool MoneyDiffers(double a, double b);
bool QuantityDiffers(double a, double b);

}  // namespace halhq::reconcile

#endif  // HALHQ_RECONCILE_RECONCILIATION_H_
