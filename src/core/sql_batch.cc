#include "core/sql_batch.h"

#include "core/sql_text.h"

namespace halhq {

std::string SqlBatch::Text(int memo_no) {
  std::string out;
  for (const auto& line : Memo(memo_no)) {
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
  if (UpperCase(marker) == "NEW") batch.Memo(1).clear();
  batch.Memo(1).push_back(std::string(statement) + " ;");
  return true;
}

void ClearSQL(SqlBatch& batch) { batch.Memo(1).clear(); }

}  // namespace halhq
