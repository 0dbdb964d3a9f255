// A query result read whole on open (forward-only, fetch-all): column names and
// rows of nullable texts. Fields are read by column name without regard to case,
// as text, integer or double; a NULL reads as "", 0 or 0.0.
#ifndef HALHQ_CORE_DB_RESULT_SET_H_
#define HALHQ_CORE_DB_RESULT_SET_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace halhq::db {

class ResultSet {
 public:
  using Row = std::vector<std::optional<std::string>>;

  ResultSet() = default;
  explicit ResultSet(std::vector<std::string> columns);

  void AddRow(Row row) { rows_.push_back(std::move(row)); }

  const std::vector<std::string>& Columns() const { return columns_; }
  size_t RecordCount() const { return rows_.size(); }
  bool Empty() const { return rows_.empty(); }

  // Column index by name (case-insensitive); -1 when there is no such column.
  int ColumnIndex(const std::string& name) const;

  // Field of row `row`. Throws DbError when the column does not exist.
  std::string AsString(size_t row, const std::string& column) const;
  long long AsInt(size_t row, const std::string& column) const;
  double AsDouble(size_t row, const std::string& column) const;
  bool IsNull(size_t row, const std::string& column) const;

  // Replaces a field of row `row` (kept as the text a read would give), for
  // a reader that knows what its own statements will store there. Throws
  // DbError when the column or the row does not exist.
  void SetField(size_t row, const std::string& column, std::string value);

 private:
  const std::optional<std::string>& Field(size_t row, const std::string& column) const;

  // Case-insensitive hash and equality, for finding a column by name.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const;
  };
  struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  std::vector<std::string> columns_;
  // Column indexes by name, for results wider than a few columns (a
  // document line's row is read field by field by name); the first of two
  // equal names wins, as in a search from the left. Built once, never
  // changed after, so const reads from several threads are safe.
  std::unordered_map<std::string, int, NameHash, NameEqual> index_;
  std::vector<Row> rows_;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_RESULT_SET_H_
