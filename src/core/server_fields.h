// The main window's process-wide fields, kept by the engine so that the Qt
// window and the headless runner share them: the run interval, the category,
// the stop flag and the Stores grid. The service being processed is in the
// session's ServiceContext.
#ifndef HALHQ_CORE_SERVER_FIELDS_H_
#define HALHQ_CORE_SERVER_FIELDS_H_

#include <array>
#include <string>
#include <vector>

#include "core/store_cycle.h"

namespace halhq {

// One service of the Stores grid, in the grid's column order, then the
// service's source database of debtor master changes (not shown in the grid;
// blank when the service has none). The passwords are kept for the cycle and
// never shown.
struct StoreRow {
  std::string DefCO, DefBranch, DisplayName;
  std::string LocDBHost, LocDBDBase, LocDBUser, LocDBPswd, LocDBConnector, LocDBOnAzure;
  std::string RemDBHost, RemDBDBase, RemDBUser, RemDBPswd, RemDBConnector;
};

// Column headers of the Stores grid; the password column's header is blank.
inline constexpr std::array<const char*, 9> kStoresGridHeaders = {
    "Company", "Branch", "Store Name", "Host", "Database", "User", "", "Connector", "OnAzure"};
inline constexpr int kStoresPasswordColumn = 6;

// The Stores grid: one empty row until the first service is added, then one
// row per service in the order added.
class StoresGrid {
 public:
  StoresGrid() : rows_(1) {}

  void AddService(StoreRow row) {
    if (services_ == 0) {
      rows_[0] = std::move(row);
    } else {
      rows_.push_back(std::move(row));
    }
    ++services_;
  }
  // The services added; 0 while the grid shows only its empty row.
  size_t ServiceCount() const { return services_; }
  // The rows to show: at least the one empty row.
  const std::vector<StoreRow>& Rows() const { return rows_; }

 private:
  std::vector<StoreRow> rows_;
  size_t services_ = 0;
};

// What one processing cycle achieved: the services of the grid and those
// processed to their end ("... DONE").
struct CycleReport {
  int services = 0;
  int processed = 0;
  bool stopped = false;  // a stop left stores unworked
  bool AllProcessed() const { return services > 0 && processed == services; }
};

struct ServerFields {
  int sInterval = 5;  // seconds between two cycles
  int sSvrCount = 0;
  std::string sSvrCatCode = "ALL";
  std::string sSvrCatDesc;
  std::string sSvrAuto = "NO";
  bool lStopProcesses = true;  // true: stopped or stop requested
  std::string sInfinity;
  bool sInfinityActive = false;
  // "hh:mm:ss" of the last check of the day's Infinity triggers and the
  // service ("CO/Branch") it checked; both empty at the start of every cycle.
  std::string InfinityVerifyTime;
  std::string InfinityVerifyService;

  std::string lblSvrCategory = "Service Category";
  StoresGrid grdStores;
  CycleReport LastCycle;
  // One entry per service of the grid, in grid order; kept from cycle to cycle.
  std::vector<StoreCycle> StoreCycles;
};

}  // namespace halhq

#endif  // HALHQ_CORE_SERVER_FIELDS_H_
