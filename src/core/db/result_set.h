// A query result read whole on open (forward-only, fetch-all): column names and
// rows of nullable texts. Fields are read by column name without regard to case,
// as text, integer or double; a NULL reads as "", 0 or 0.0.
// Intentionally copyable (a copy is a result of its own) and cheap to move;
// a result held for several readers is handed out by const reference.
#ifndef HALHQ_CORE_DB_RESULT_SET_H_
#define HALHQ_CORE_DB_RESULT_SET_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>


namespace halhq::db {

class ResultSet {
 public:
  using Row = std::vector<std::optional<std::string>>;

  // The names of a result's columns, with their indexes by name for results
  // wider than a few columns (a document header's row is read field by field
  // by name); the first of two equal names wins, as in a search from the
  // left. Made once, never changed after: the copies of a result share it,
  // and so may the results of one kept statement, and const reads from
  // several threads are safe.
  class ColumnNames {
   public:
    explicit ColumnNames(std::vector<std::string> names);
    const std::vector<std::string>& Names() const { return names_; }
    // The index of `name` (case-insensitive); -1 when there is none.
    int Find(std::string_view name) const;

   private:
    std::vector<std::string> names_;
    // Indexes by folded name (core/ascii_case.h), for wide results only.
    std::unordered_map<std::string, size_t> index_;
  };

  ResultSet() = default;
  explicit ResultSet(std::vector<std::string> columns);
  explicit ResultSet(std::shared_ptr<const ColumnNames> columns) : columns_(std::move(columns)) {}

  void AddRow(Row row) { rows_.push_back(std::move(row)); }

  const std::vector<std::string>& Columns() const;
  size_t RecordCount() const { return rows_.size(); }
  bool Empty() const { return RecordCount() == 0; }

  // Column index by name (case-insensitive); -1 when there is no such column.
  int ColumnIndex(std::string_view name) const;
  // The same; throws DbError "Field '<name>' not found" when there is none.
  int Require(std::string_view name) const;

  // Field of row `row`. Throws DbError when the column does not exist.
  std::string AsString(size_t row, std::string_view column) const;
  long long AsInt(size_t row, std::string_view column) const;
  double AsDouble(size_t row, std::string_view column) const;
  bool IsNull(size_t row, std::string_view column) const;

  // The same by a column's index (ColumnIndex), for a reader of many rows of
  // the same columns. Throws DbError when the row or the column does not
  // exist.
  std::string StringAt(size_t row, int column) const;
  long long IntAt(size_t row, int column) const;
  double DoubleAt(size_t row, int column) const;
  bool IsNullAt(size_t row, int column) const;

  // Replaces a field of row `row` (kept as the text a read would give), for
  // a reader that knows what its own statements will store there. Throws
  // DbError when the column or the row does not exist.
  void SetField(size_t row, std::string_view column, std::string value);

 private:
  const std::optional<std::string>& Field(size_t row, int column) const;

  std::shared_ptr<const ColumnNames> columns_;
  std::vector<Row> rows_;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_RESULT_SET_H_
