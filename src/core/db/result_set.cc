#include "core/db/result_set.h"

#include <charconv>
#include <cstdlib>

#include "core/db/db_error.h"
#include "core/sql_text.h"

namespace halhq::db {

namespace {

// Results with more columns than this find a column through the index.
constexpr size_t kIndexedFrom = 12;

// The number a field's text starts with, as strtod reads it. Most fields
// are plain numbers, which from_chars reads the same (both round correctly)
// without strtod's locale and its slow path; any other text (blanks, a
// sign, hex, a number out of range, text after the number) goes to strtod.
double NumberOf(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc() && ptr == end) return value;
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

ResultSet::ColumnNames::ColumnNames(std::vector<std::string> names) : names_(std::move(names)) {
  if (names_.size() < kIndexedFrom) return;
  // emplace keeps the first of two equal names.
  for (size_t i = 0; i < names_.size(); ++i) index_.emplace(FoldedText(names_[i]), i);
}

int ResultSet::ColumnNames::Find(std::string_view name) const {
  if (!index_.empty()) {
    const auto found = index_.find(FoldedText(name));
    return found == index_.end() ? -1 : static_cast<int>(found->second);
  }
  for (size_t i = 0; i < names_.size(); ++i) {
    if (SameText(names_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

ResultSet::ResultSet(std::vector<std::string> columns)
    : columns_(std::make_shared<const ColumnNames>(std::move(columns))) {}

const std::vector<std::string>& ResultSet::Columns() const {
  static const std::vector<std::string> kNone;
  return columns_ ? columns_->Names() : kNone;
}

int ResultSet::ColumnIndex(std::string_view name) const {
  return columns_ ? columns_->Find(name) : -1;
}

int ResultSet::Require(std::string_view column) const {
  const int i = ColumnIndex(column);
  if (i < 0) throw DbError("Field '" + std::string(column) + "' not found");
  return i;
}

const std::optional<std::string>& ResultSet::Field(size_t row, int column) const {
  if (column < 0 || static_cast<size_t>(column) >= Columns().size()) {
    throw DbError("Column " + std::to_string(column) + " out of range");
  }
  if (row >= RecordCount()) throw DbError("Row " + std::to_string(row) + " out of range");
  return rows_[row][static_cast<size_t>(column)];
}

std::string ResultSet::AsString(size_t row, std::string_view column) const {
  return StringAt(row, Require(column));
}

long long ResultSet::AsInt(size_t row, std::string_view column) const {
  return IntAt(row, Require(column));
}

double ResultSet::AsDouble(size_t row, std::string_view column) const {
  return DoubleAt(row, Require(column));
}

bool ResultSet::IsNull(size_t row, std::string_view column) const {
  return IsNullAt(row, Require(column));
}

bool ResultSet::IsNullAt(size_t row, int column) const { return !Field(row, column).has_value(); }

std::string ResultSet::StringAt(size_t row, int column) const {
  const auto& f = Field(row, column);
  return f ? *f : std::string();
}

long long ResultSet::IntAt(size_t row, int column) const {
  const auto& f = Field(row, column);
  if (!f) return 0;
  // Decimal columns arrive as "12.000"; an integer read takes the whole part.
  return static_cast<long long>(NumberOf(*f));
}

double ResultSet::DoubleAt(size_t row, int column) const {
  const auto& f = Field(row, column);
  return f ? NumberOf(*f) : 0.0;
}

void ResultSet::SetField(size_t row, std::string_view column, std::string value) {
  const int i = Require(column);
  Field(row, i);  // throws for a row out of range
  rows_[row][static_cast<size_t>(i)] = std::move(value);
}

}  // namespace halhq::db
