/*
 * Gathers statements in memo 1 through AddSQL; Take then hands a memo's text over once and leaves
 * it empty for the next unit of work.
 */
#include "core/sql_batch.h"

#include <utility>

#include "core/sql_text.h"

namespace halhq {

std::string SqlBatch::Text(int memo_no) {
  size_t size = 0;
  for (const auto& line : Memo(memo_no)) size += line.size() + 1;
  std::string out;
  out.reserve(size);
  for (const auto& line : Memo(memo_no)) {
    // Tests the text so far: lines from AddSQL are never empty, so only the first goes without a
    // break.
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

std::string SqlBatch::Take(int memo_no) {
  std::string text = Text(memo_no);
  Memo(memo_no).clear();
  return text;
}

bool AddSQL(SqlBatch& batch, std::string_view statement, std::string_view marker) {
  if (SameText(marker, "NEW")) batch.Memo(1).clear();
  std::string line;
  line.reserve(statement.size() + 2);
  batch.Memo(1).push_back(std::move(line.append(statement).append(" ;")));
  return true;
}

void ClearSQL(SqlBatch& batch) { batch.Memo(1).clear(); }

}  // namespace halhq
