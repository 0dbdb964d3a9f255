// The health table as text and as JSON: the same columns for the status
// tool, the window's Health page and monitoring tools.
//
//   Company Branch Store       Reachable Waiting Claimed Failed Done today Oldest waiting ...
//   01      001    Main Street yes       2       0       1      14         35 min         ...
//   02      001    Harbour     NO        ...                                 Last failure: the reason
//
//   {"time": "2025/03/02 08:04:09", "healthy": false, "stores": [{"company": "01",
//    "branch": "001", "store": "Main Street", "database": "store1.db", "reachable": true,
//    "error": "", "waiting": 2, "claimed": 0, "failed": 1, "done_today": 14,
//    "oldest_waiting_minutes": 35, "last_failure": {"time": "2025/03/02 08:01:10",
//    "message": "[HQ-POSCSH-003] NO DocHeader Record Found"}, "loyalty_pending": 1,
//    "loyalty_failed": 0, "within_limits": true}, ...]}
//
// A store that cannot be reached has null figures and its reason in "error".
#ifndef HALHQ_SERVER_HEALTH_REPORT_H_
#define HALHQ_SERVER_HEALTH_REPORT_H_

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

#include "server/store_health.h"

namespace halhq {

inline constexpr std::array<const char*, 12> kHealthColumns = {
    "Company", "Branch", "Store", "Reachable", "Waiting", "Claimed", "Failed", "Done today",
    "Oldest waiting", "Loyalty pending", "Loyalty failed", "Last failure"};
inline constexpr int kHealthFailedColumn = 6;
inline constexpr int kHealthLastFailureColumn = 11;

// The cells of one store in column order. An unreachable store shows "NO",
// blank figures and its reason as the last failure.
std::vector<std::string> HealthCells(const StoreHealth& health);

// The header and one line per store, columns padded to their widest cell.
std::string HealthTable(const std::vector<StoreHealth>& rows);

// True when every store is reachable and within `limits`.
bool AllHealthy(const std::vector<StoreHealth>& rows, const AlertSettings& limits);

nlohmann::json HealthJson(const std::vector<StoreHealth>& rows, const AlertSettings& limits,
                          const LocalTime& now);

// Whether a server runs in the program folder `folder` (its lock file,
// running_server.h), since when and whether with the configuration `config`:
//   {"folder": "/var/lib/halhq/", "running": true, "pid": 812,
//    "started": "2026/12/16 06:00:02", "config": "/etc/halcyon/MSHelp16.cnf", "same_config": true}
nlohmann::json ServerJson(const std::string& folder, const std::string& config);

}  // namespace halhq

#endif  // HALHQ_SERVER_HEALTH_REPORT_H_
