// A hidden work grid: a header row of column names and data rows of texts.
// A fresh or reset grid holds one empty data row, as the handlers expect.
#ifndef HALHQ_CORE_WORK_GRID_H_
#define HALHQ_CORE_WORK_GRID_H_

#include <string>
#include <vector>

namespace halhq {

class WorkGrid {
 public:
  WorkGrid() = default;
  explicit WorkGrid(std::vector<std::string> columns);

  const std::vector<std::string>& Columns() const { return columns_; }
  size_t RowCount() const { return rows_.size(); }
  void AddRow() { rows_.emplace_back(columns_.size()); }

  // Cell of data row `row` (0-based) in the named column. Throws
  // std::out_of_range for an unknown column or row.
  const std::string& Cell(size_t row, const std::string& column) const;
  void SetCell(size_t row, const std::string& column, std::string value);

  // Every row emptied, then the grid cut to one empty data row.
  void Reset();

 private:
  size_t ColumnIndex(const std::string& column) const;

  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> rows_;
};

inline void ResetGrid(WorkGrid& grid) { grid.Reset(); }

}  // namespace halhq

#endif  // HALHQ_CORE_WORK_GRID_H_
