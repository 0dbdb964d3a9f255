// A query result read whole on open (forward-only, fetch-all): column names and
// rows of nullable texts. Fields are read by column name without regard to case,
// as text, integer or double; a NULL reads as "", 0 or 0.0.
#ifndef HALHQ_CORE_DB_RESULT_SET_H_
#define HALHQ_CORE_DB_RESULT_SET_H_

#include <optional>
#include <string>
#include <vector>

namespace halhq::db {

class ResultSet {
 public:
  using Row = std::vector<std::optional<std::string>>;

  ResultSet() = default;
  explicit ResultSet(std::vector<std::string> columns) : columns_(std::move(columns)) {}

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

  std::vector<std::string> columns_;
  std::vector<Row> rows_;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_RESULT_SET_H_
