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

const std::optional<std::string>& ResultSet::Field(size_t row, std::string_view column) const {
  int i = ColumnIndex(column);
  if (i < 0) throw DbError("Field '" + std::string(column) + "' not found");
  if (row >= rows_.size()) throw DbError("Row " + std::to_string(row) + " out of range");
  return rows_[row][static_cast<size_t>(i)];
}

std::string ResultSet::AsString(size_t row, std::string_view column) const {
  const auto& f = Field(row, column);
  return f ? *f : std::string();
}

long long ResultSet::AsInt(size_t row, std::string_view column) const {
  const auto& f = Field(row, column);
  if (!f) return 0;
  // Decimal columns arrive as "12.000"; an integer read takes the whole part.
  return static_cast<long long>(std::strtod(f->c_str(), nullptr));
}

double ResultSet::AsDouble(size_t row, std::string_view column) const {
  const auto& f = Field(row, column);
  return f ? std::strtod(f->c_str(), nullptr) : 0.0;
}

bool ResultSet::IsNull(size_t row, std::string_view column) const {
  return !Field(row, column).has_value();
}

void ResultSet::SetField(size_t row, std::string_view column, std::string value) {
  Field(row, column);  // throws for an unknown column or row
  rows_[row][static_cast<size_t>(ColumnIndex(column))] = std::move(value);
}

}  // namespace halhq::db
