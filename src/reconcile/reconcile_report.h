// The reconciliation as text, CSV and JSON, for the halhq-reconcile tool,
// the window's Health page, the headless log and the alerts.
//
// JSON (field names are stable; every field is always present, texts that do
// not apply are "", amounts that do not apply null):
//   {"date": "2025/03/02", "time": "2025/03/03 06:00:00", "clean": false,
//    "stores": [{"company": "01", "branch": "001", "store": "Main Street",
//      "database": "store1.db", "reachable": true, "error": "", "clean": false,
//      "differences": 1,
//      "checks": [{"check": "debtor_rows", "differences": 1, "rows": [
//        {"problem": "document row missing", "tx_tp": "POSCSH", "doc_no": "001-00001",
//         "account": "CASH", "period": "", "trace": "", "stock_code": "", "link_code": "",
//         "rec_id": "", "status": "", "message": "", "expected": 40.5, "found": 0}]},
//       ...]}]}
//
// CSV: a header line, then one line per difference (an unreachable store is
// one line of check "store", problem "unreachable", its reason as message).
#ifndef HALHQ_RECONCILE_RECONCILE_REPORT_H_
#define HALHQ_RECONCILE_RECONCILE_REPORT_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/clock.h"
#include "reconcile/reconciliation.h"

namespace halhq::reconcile {

nlohmann::json DifferenceJson(const Difference& d);
nlohmann::json StoreJson(const StoreReconciliation& store);
nlohmann::json ReconcileJson(const std::vector<StoreReconciliation>& stores,
                             const std::string& date, const LocalTime& now);

std::string ReconcileCsv(const std::vector<StoreReconciliation>& stores);

// Per store a title line with its count of differences, one line per check
// and, indented under it, one line per difference.
std::string ReconcileText(const std::vector<StoreReconciliation>& stores);

// One difference on one line:
//   "POSCSH 001-00001 account CASH: document row missing (expected 40.5, found 0)"
std::string DescribeDifference(const Difference& d);

// The store on one line, for logs and alerts:
//   "Main Street [store1.db] 2025/03/02: 3 differences (debtor_rows 1, gl_traces 2)"
//   "Main Street [store1.db] 2025/03/02: clean"
//   "Harbour [gone.db] 2025/03/02: cannot be reached: unable to open database file"
std::string StoreSummary(const StoreReconciliation& store);

}  // namespace halhq::reconcile

#endif  // HALHQ_RECONCILE_RECONCILE_REPORT_H_
