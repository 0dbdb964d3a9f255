/*
 * Copies fields of a result's first row into context members, chosen by member pointers or by
 * numbered column names.
 */
#include "context/row_copy.h"

namespace halhq {

void CopyTextColumns(const db::ResultSet& rs, std::initializer_list<TextColumn> columns,
                     ServiceContext& ctx) {
  for (const TextColumn& c : columns) ctx.*(c.member) = rs.AsString(0, c.column);
}

void CopyNumberedTexts(const db::ResultSet& rs, const std::string& prefix,
                       std::array<std::string, 5>& slots) {
  // Starts at 1, so slots[0] keeps its value.
  for (size_t i = 1; i < slots.size(); ++i) slots[i] = rs.AsString(0, prefix + std::to_string(i));
}

}  // namespace halhq
