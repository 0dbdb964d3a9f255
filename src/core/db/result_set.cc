#include "core/db/result_set.h"

#include <cstdlib>

#include "core/db/connection.h"
#include "core/sql_text.h"

namespace halhq::db {

namespace {

// Results with more columns than this find a column through the index.
constexpr size_t kIndexedFrom = 12;

}  // namespace

size_t ResultSet::ColumnNames::NameHash::operator()(std::string_view name) const {
  size_t h = 14695981039346656037ULL;  // FNV-1a over the upper-case letters
  for (char c : name) {
    h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ULL;
  }
  return h;
}

bool ResultSet::ColumnNames::NameEqual::operator()(std::string_view a, std::string_view b) const {
  return SameText(a, b);
}

ResultSet::ColumnNames::ColumnNames(std::vector<std::string> names) : names_(std::move(names)) {
  if (names_.size() < kIndexedFrom) return;
  for (size_t i = 0; i < names_.size(); ++i) index_.emplace(names_[i], static_cast<int>(i));
}

int ResultSet::ColumnNames::Find(std::string_view name) const {
  if (!index_.empty()) {
    auto found = index_.find(name);
    return found == index_.end() ? -1 : found->second;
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
  if (row >= rows_.size()) throw DbError("Row " + std::to_string(row) + " out of range");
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
  return !Field(row, Require(column)).has_value();
}

std::string ResultSet::StringAt(size_t row, int column) const {
  const auto& f = Field(row, column);
  return f ? *f : std::string();
}

long long ResultSet::IntAt(size_t row, int column) const {
  const auto& f = Field(row, column);
  if (!f) return 0;
  // Decimal columns arrive as "12.000"; an integer read takes the whole part.
  return static_cast<long long>(std::strtod(f->c_str(), nullptr));
}

double ResultSet::DoubleAt(size_t row, int column) const {
  const auto& f = Field(row, column);
  return f ? std::strtod(f->c_str(), nullptr) : 0.0;
}

void ResultSet::SetField(size_t row, std::string_view column, std::string value) {
  const int i = Require(column);
  Field(row, i);  // throws for a row out of range
  rows_[row][static_cast<size_t>(i)] = std::move(value);
}

}  // namespace halhq::db
