// The SQL batch: the statements of one unit of work, one per line, each ended
// by " ;". Memo 1 is the batch the program fills; memo 2 exists and is never
// filled by the server.
//
//   AddSQL(batch, "INSERT INTO ...", "NEW");  // starts a new batch
//   AddSQL(batch, "UPDATE ...", "");
//   batch.Text(1) == "INSERT INTO ... ;\nUPDATE ... ;"
#ifndef HALHQ_CORE_SQL_BATCH_H_
#define HALHQ_CORE_SQL_BATCH_H_

#include <string>
#include <string_view>
#include <vector>

namespace halhq {

class SqlBatch {
 public:
  std::vector<std::string>& Memo(int memo_no) { return memo_no == 1 ? lines_ : lines2_; }
  bool Empty(int memo_no) { return Memo(memo_no).empty(); }
  // The memo's lines joined by line breaks.
  std::string Text(int memo_no);
  // The memo's text, and the memo emptied.
  std::string Take(int memo_no);

 private:
  std::vector<std::string> lines_;
  std::vector<std::string> lines2_;
};

// Marker "NEW" in any case empties the batch first; then the statement + " ;"
// is appended as one line. Always true.
bool AddSQL(SqlBatch& batch, std::string_view statement, std::string_view marker);
void ClearSQL(SqlBatch& batch);

}  // namespace halhq

#endif  // HALHQ_CORE_SQL_BATCH_H_
