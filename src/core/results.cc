/*
 * Resets one group of scratch values, or all four.
 */
#include "core/results.h"

namespace halhq {

void ClearResults(Results& r, std::string_view kind) {
  // Matching is exact: "s" or "SI" clears everything.
  bool all = kind != "S" && kind != "I" && kind != "D" && kind != "B";
  if (all || kind == "S") r.ResultStr.fill("");
  if (all || kind == "I") r.ResultInt.fill(0);
  if (all || kind == "D") r.ResultNum.fill(0);
  if (all || kind == "B") r.ResultFlag.fill(false);
}

}  // namespace halhq
