#include "core/keyed_reads.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "core/sql_text.h"

namespace halhq {
namespace {

// A value every collation compares as its letters' case would: printable
// ASCII (no control character, nothing a collation may ignore or read as
// an accented letter) and no trailing blank (which SQL Server ignores).
bool Plain(std::string_view value) {
  for (const char c : value) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return value.empty() || value.back() != ' ';
}

// The key as it compares without regard to case; the separator cannot
// stand in a plain value.
std::string Folded(const std::vector<std::string>& key) {
  std::string folded;
  for (const std::string& value : key) {
    folded += FoldedText(value);
    folded += '\n';
  }
  return folded;
}

}  // namespace

std::string InList(const KeyedReads& reads, size_t k) {
  std::vector<std::string> values;
  for (const KeyedReads::Part& part : reads.parts) {
    const std::string& value = part.key.at(k);
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  return QuotedList(values, static_cast<int>(values.size()) - 1);
}

bool KeysAreDealable(const KeyedReads& reads) {
  if (reads.parts.empty()) return false;
  const size_t key_size = reads.parts.front().key.size();
  if (key_size == 0) return false;
  std::unordered_map<std::string, const std::vector<std::string>*> seen;
  for (const KeyedReads::Part& part : reads.parts) {
    if (part.key.size() != key_size) return false;
    for (const std::string& value : part.key) {
      if (!Plain(value)) return false;
    }
    const auto [held, added] = seen.emplace(Folded(part.key), &part.key);
    if (!added && *held->second != part.key) return false;
  }
  return true;
}

std::optional<std::vector<db::ResultSet>> DealByKey(const KeyedReads& reads,
                                                    const db::ResultSet& rows) {
  const size_t width = reads.columns.size();
  const size_t key_size = reads.parts.front().key.size();
  // A result without rows may come without its columns (a T-SQL driver).
  const std::vector<std::string>& columns = rows.Columns();
  if (!columns.empty()) {
    if (columns.size() != width + key_size) return std::nullopt;
    for (size_t i = 0; i < width; ++i) {
      if (!SameText(columns[i], reads.columns[i])) return std::nullopt;
    }
  } else if (!rows.Empty()) {
    return std::nullopt;
  }

  // Parts by their folded key; equal keys share their rows.
  std::unordered_map<std::string, std::vector<size_t>> parts_of;
  for (size_t i = 0; i < reads.parts.size(); ++i) {
    parts_of[Folded(reads.parts[i].key)].push_back(i);
  }
  auto names = std::make_shared<const db::ResultSet::ColumnNames>(reads.columns);
  std::vector<db::ResultSet> dealt(reads.parts.size(), db::ResultSet(names));

  std::vector<std::string> key(key_size);
  for (size_t row = 0; row < rows.RecordCount(); ++row) {
    for (size_t k = 0; k < key_size; ++k) {
      const int column = static_cast<int>(width + k);
      if (rows.IsNullAt(row, column)) return std::nullopt;
      key[k] = rows.StringAt(row, column);
      if (!Plain(key[k])) return std::nullopt;
    }
    const auto owners = parts_of.find(Folded(key));
    if (owners == parts_of.end()) continue;  // a key no part asked for
    // The database matched a key in another case (or its collation does
    // not tell case): which part's own query would give it is unknown.
    if (reads.parts[owners->second.front()].key != key) return std::nullopt;
    db::ResultSet::Row fields;
    fields.reserve(width);
    for (size_t i = 0; i < width; ++i) {
      const int column = static_cast<int>(i);
      if (rows.IsNullAt(row, column)) {
        fields.emplace_back(std::nullopt);
      } else {
        fields.emplace_back(rows.StringAt(row, column));
      }
    }
    for (const size_t part : owners->second) dealt[part].AddRow(fields);
  }

  if (reads.aggregate) {
    for (db::ResultSet& part : dealt) {
      if (part.RecordCount() > 1) return std::nullopt;  // grouped by other than the key
      if (part.Empty()) part.AddRow(db::ResultSet::Row(width));
    }
  }
  return dealt;
}

}  // namespace halhq
