/*
 * Creates, removes and describes the work grids from a single table of layouts, so a grid added to
 * that table is covered by all three functions.
 */
#include "context/work_grids.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace halhq {
namespace {

using GridColumns = std::pair<const char*, std::vector<std::string>>;

// Built on the first call and kept until the program ends, which is why WorkGridColumns can return
// a reference into it.
const std::vector<GridColumns>& GridLayouts() {
  static const std::vector<GridColumns> layouts = {
      {kTriggerGrid,
       {"RecID", "Status", "CO", "Branch", "TxTp", "StockCode", "LinkCode", "Description1",
        "PriceCode", "Account", "SubAccount", "DocNo", "Text1", "Text2", "Text3"}},
      {kGLPostingGrid,
       {"GL.Acc.No", "Description", "Parm.No", "Group Code", "DrCr", "AmountType", "Debit Amount",
        "Credit Amount"}},
      {kOpenItemGrid,
       {"Date",      "Doc.No.",     "TxTp",        "Details",  "Doc.Amount", "Debit",   "Credit",
        "Balance",   "Alloc.Amnt.", "Alloc.Disc.", "Allocate", "RecID",      "DrCr",    "TxNo",
        "Reference", "Payment Due", "Paid Amount", "Period",   "GRV No.",    "Doc.Age", "TickBox"}},
      {kAgeingGrid, {"AP", "Age", "Debits", "Credits", "Balance"}},
      {kCurrencyGrid,
       {"TillNo", "TxTp", "TxNo", "DocNo", "TranDate", "TranTime", "CCYCode", "CCYRateDate",
        "CCYRate", "CCYAmount"}},
      {kRunGrid, {"RunDate", "MonthEnd", "Status"}},
      {kCountGrid, {" ", "New", "Failed"}},
  };
  return layouts;
}

}  // namespace

void sld_CreateWorkGrids(Session& session) {
  for (const auto& [name, columns] : GridLayouts()) {
    // insert_or_assign, unlike insert, overwrites a grid already there, so rows left from earlier
    // work are dropped.
    session.grids.insert_or_assign(name, WorkGrid(columns));
  }
}

void Free_WorkGrids(Session& session) {
  // Erasing by key does nothing for an absent name, so this can run twice or before any grid
  // exists.
  for (const auto& layout : GridLayouts()) session.grids.erase(layout.first);
}

const std::vector<std::string>& WorkGridColumns(const std::string& grid) {
  for (const auto& [name, columns] : GridLayouts()) {
    if (grid == name) return columns;
  }
  throw std::out_of_range("No work grid " + grid);
}

}  // namespace halhq
