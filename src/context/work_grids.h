// The hidden work grids of one service: plain tables of text kept in
// session.grids under their names, each created with its header of column
// names and one empty data row.
//
//   sld_CreateWorkGrids(session);
//   session.grids.at(kTriggerGrid).SetCell(0, "RecID", "17");
//   Free_WorkGrids(session);
//
// | grid            | columns                                                     |
// | TriggerGrid     | RecID, Status, CO, Branch, TxTp, StockCode, ... Text3        |
// | GLPostingGrid   | GL.Acc.No, Description, Parm.No, ... Credit Amount           |
// | OpenItemGrid, AgeingGrid, CurrencyGrid, RunGrid, CountGrid (unused here) |
#ifndef HALHQ_CONTEXT_WORK_GRIDS_H_
#define HALHQ_CONTEXT_WORK_GRIDS_H_

#include <string>
#include <vector>

#include "core/session.h"

namespace halhq {

inline constexpr const char* kTriggerGrid = "TriggerGrid";
inline constexpr const char* kGLPostingGrid = "GLPostingGrid";
inline constexpr const char* kOpenItemGrid = "OpenItemGrid";
inline constexpr const char* kAgeingGrid = "AgeingGrid";
inline constexpr const char* kCurrencyGrid = "CurrencyGrid";
inline constexpr const char* kRunGrid = "RunGrid";
inline constexpr const char* kCountGrid = "CountGrid";

// Creates the seven grids afresh; an existing grid of the same name is
// replaced.
void sld_CreateWorkGrids(Session& session);

// Removes the seven grids, each only if it exists; other grids stay.
void Free_WorkGrids(Session& session);

// The header of one of the seven grids; throws std::out_of_range for another
// name.
const std::vector<std::string>& WorkGridColumns(const std::string& grid);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_WORK_GRIDS_H_
