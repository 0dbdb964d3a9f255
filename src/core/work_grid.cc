/*
 * Keeps a table of texts whose rows are each as wide as the column list, and finds cells by row
 * position and exact column name; the constructor goes through Reset, so both yield the same
 * single empty row.
 */
#include "core/work_grid.h"

#include <stdexcept>

namespace halhq {

WorkGrid::WorkGrid(std::vector<std::string> columns) : columns_(std::move(columns)) { Reset(); }

size_t WorkGrid::ColumnIndex(const std::string& column) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i] == column) return i;
  }
  throw std::out_of_range("Work grid has no column " + column);
}

const std::string& WorkGrid::Cell(size_t row, const std::string& column) const {
  return rows_.at(row).at(ColumnIndex(column));
}

void WorkGrid::SetCell(size_t row, const std::string& column, std::string value) {
  rows_.at(row).at(ColumnIndex(column)) = std::move(value);
}

void WorkGrid::Reset() {
  rows_.clear();
  AddRow();
}

}  // namespace halhq
