#include "core/db/odbc/text_check.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/db/db_error.h"
#include "core/db/sql_lexer.h"
#include "core/escaped_text.h"
#include "core/sql_text.h"

namespace halhq::db::odbc {
namespace {

enum class Fault { kNone, kNul, kInvalidUtf8 };

// The offset of the first byte the driver cannot send, with its fault in
// *fault; the text's size when there is none.
size_t FirstFault(std::string_view sql, Fault* fault) {
  constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  for (size_t i = 0; i < sql.size();) {
    // Eight bytes at a time while they are ASCII without a NUL: no high bit
    // set, and no byte that borrows when one is taken from each.
    uint64_t eight;
    if (i + 8 <= sql.size()) {
      std::memcpy(&eight, sql.data() + i, 8);
      if (((eight | ((eight - kOnes) & ~eight)) & kHighs) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    if (c == 0) {
      *fault = Fault::kNul;
      return i;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8CharacterLength(sql, i);
    if (length == 0) {
      *fault = Fault::kInvalidUtf8;
      return i;
    }
    i += length;
  }
  return sql.size();
}

// Words of the statements the program writes that never name a column.
bool IsKeyword(const SqlToken& t) {
  static constexpr std::array<std::string_view, 46> kKeywords = {
      "ALL",      "AND",     "AS",       "ASC",    "BEGIN",  "BETWEEN", "BY",   "CASE",
      "DELETE",   "DESC",    "DISTINCT", "ELSE",   "END",    "EXISTS",  "FROM", "GROUP",
      "HOLDLOCK", "IF",      "IN",       "INNER",  "INSERT", "INTO",    "IS",   "JOIN",
      "LEFT",     "LIKE",    "N",        "NOLOCK", "NOT",    "NULL",    "ON",   "OR",
      "ORDER",    "ROWLOCK", "SELECT",   "SET",    "TABLE",  "THEN",    "TOP",  "UNION",
      "UPDATE",   "UPDLOCK", "VALUES",   "WHEN",   "WHERE",  "WITH"};
  for (std::string_view k : kKeywords) {
    if (t.IsWord(k)) return true;
  }
  return false;
}

// A name as it stands in the text, without its brackets or quotes.
std::string NameText(const SqlToken& t) {
  if (t.kind != SqlToken::kName || t.text.size() < 2) return std::string(t.text);
  const char close = t.text.front() == '[' ? ']' : '"';
  std::string name;
  std::string_view inner = t.text.substr(1, t.text.size() - (t.text.back() == close ? 2 : 1));
  for (size_t i = 0; i < inner.size(); ++i) {
    name.push_back(inner[i]);
    if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
  }
  return name;
}

// Where a byte of a statement text stands: the table and column of the value
// that holds it, or outside any value; and its statement.
struct Place {
  bool in_value = false;
  std::string table;
  std::string column;
  int statement = 1;
};

// Reads the statements up to the token that holds byte `at` and works out
// its place. The text is read whole into tokens: this runs only for a text
// that is refused.
class PlaceFinder {
 public:
  PlaceFinder(std::string_view sql, size_t at) : tokens_(Tokenize(sql)), at_(at) {
    for (size_t i = 0; i < tokens_.size(); ++i) {
      const SqlToken::Kind kind = tokens_[i].kind;
      if (kind != SqlToken::kSpace && kind != SqlToken::kComment) significant_.push_back(i);
    }
  }

  Place Find() {
    size_t offset = 0;  // of token i
    size_t next = 0;    // the first significant token not read yet
    for (size_t i = 0; i < tokens_.size(); offset += tokens_[i].text.size(), ++i) {
      const SqlToken& t = tokens_[i];
      if (next < significant_.size() && significant_[next] == i) ++next;
      if (at_ < offset + t.text.size()) return PlaceOf(t);
      if (t.kind == SqlToken::kSpace || t.kind == SqlToken::kComment) continue;
      Read(t, next < significant_.size() ? &tokens_[significant_[next]] : nullptr);
    }
    return PlaceOf({SqlToken::kSpace, {}});
  }

 private:
  // What is known of the statement read so far.
  struct Statement {
    std::string table;
    bool expect_table = false;  // after FROM, INTO, UPDATE, JOIN or TABLE
    bool after_table = false;   // the token right after the table's name
    bool into = false;          // the table is an INSERT's
    bool in_columns = false;    // inside an INSERT's column list
    std::vector<std::string> insert_columns;
    bool values_open = false;  // after VALUES, before its '('
    bool in_values = false;
    int depth = 0;             // parentheses open in the VALUES list
    size_t value_index = 0;    // the value's place in the VALUES list
    std::string column;        // the column named last
    std::string column_table;  // its table, when qualified
    std::string qualifier;     // a name before a dot, waiting for its column
    std::vector<std::pair<std::string, std::string>> aliases;  // alias, table
  };

  Place PlaceOf(const SqlToken& t) const {
    Place place;
    place.statement = number_;
    place.in_value = t.kind == SqlToken::kLiteral;
    const Statement& s = statement_;
    if (!place.in_value) {
      place.table = s.table;
    } else if (s.in_values && s.value_index < s.insert_columns.size()) {
      place.table = s.table;
      place.column = s.insert_columns[s.value_index];
    } else {
      place.table = s.column_table.empty() ? s.table : s.column_table;
      place.column = s.column;
    }
    return place;
  }

  // Takes in the significant token `t`; `ahead` is the one after it.
  void Read(const SqlToken& t, const SqlToken* ahead) {
    Statement& s = statement_;
    const bool qualifier = ahead && ahead->IsPunct('.');
    const bool plain_word = t.kind == SqlToken::kWord && !IsKeyword(t);
    if (t.IsPunct(';')) {
      statement_ = Statement();
      ++number_;
      return;
    }
    if (s.expect_table && (t.kind == SqlToken::kName || plain_word)) {
      s.table = NameText(t);
      s.expect_table = qualifier;  // [dbo].[T]: the name after the dot is the table
      s.after_table = !qualifier;
      return;
    }
    if (s.expect_table && t.IsPunct('.')) return;
    s.expect_table = false;
    if (s.after_table) {
      s.after_table = false;
      if (s.into && t.IsPunct('(')) {
        s.in_columns = true;
        return;
      }
      if (plain_word) {
        s.aliases.emplace_back(NameText(t), s.table);
        return;
      }
    }
    if (s.in_columns) {
      if (t.IsPunct(')')) {
        s.in_columns = false;
      } else if (t.kind == SqlToken::kName || t.kind == SqlToken::kWord) {
        s.insert_columns.push_back(NameText(t));
      }
      return;
    }
    if (s.in_values) ReadValue(t);
    if (t.IsWord("FROM") || t.IsWord("INTO") || t.IsWord("UPDATE") || t.IsWord("JOIN") ||
        t.IsWord("TABLE")) {
      StartPart(t.IsWord("INTO"));
    } else if (t.IsWord("SELECT") || t.IsWord("INSERT") || t.IsWord("DELETE") || t.IsWord("SET") ||
               t.IsWord("ELSE")) {
      s.column.clear();
      s.column_table.clear();
    } else if (t.IsWord("VALUES")) {
      s.values_open = true;
    } else if (s.values_open && t.IsPunct('(')) {
      s.values_open = false;
      s.in_values = true;
      s.depth = 1;
      s.value_index = 0;
    } else if (t.kind == SqlToken::kName || (plain_word && !(ahead && ahead->IsPunct('(')))) {
      ReadName(NameText(t), qualifier);  // not a function's name
    }
  }

  // A new part of a statement that names its table next (FROM, INTO ...).
  void StartPart(bool into) {
    Statement& s = statement_;
    s.expect_table = true;
    s.into = into;
    if (into) s.insert_columns.clear();
    s.in_values = s.values_open = false;
    s.column.clear();
    s.column_table.clear();
  }

  // Keeps count of the place in a VALUES list.
  void ReadValue(const SqlToken& t) {
    Statement& s = statement_;
    if (t.IsPunct('(')) ++s.depth;
    if (t.IsPunct(',') && s.depth == 1) ++s.value_index;
    if (t.IsPunct(')') && --s.depth == 0) s.in_values = false;
  }

  // A column's name, or its table's (or alias's) before the dot.
  void ReadName(std::string name, bool qualifier) {
    Statement& s = statement_;
    if (qualifier) {
      s.qualifier = std::move(name);
      return;
    }
    s.column = std::move(name);
    s.column_table = s.qualifier;
    for (const auto& [alias, table] : s.aliases) {
      if (!s.qualifier.empty() && SameText(alias, s.qualifier)) s.column_table = table;
    }
    s.qualifier.clear();
  }

  std::vector<SqlToken> tokens_;
  std::vector<size_t> significant_;  // the tokens that are neither blank nor comment
  size_t at_;
  int number_ = 1;  // of the statement being read
  Statement statement_;
};

std::string FaultText(Fault fault) {
  return std::string("Text for SQL Server holds ") +
         (fault == Fault::kNul ? "a NUL byte: " : "invalid UTF-8: ");
}

std::string Where(const Place& place) {
  std::string where;
  if (!place.in_value) {
    where = place.table.empty() ? "outside a value" : place.table + ", outside a value";
  } else if (place.table.empty()) {
    where = "table and column unknown";
  } else if (place.column.empty()) {
    where = place.table + ", column unknown";
  } else {
    where = place.table + "." + place.column;
  }
  return where + " (statement " + IntToStr(place.statement) + ")";
}

}  // namespace

void CheckSqlServerText(std::string_view sql) {
  Fault fault = Fault::kNone;
  const size_t at = FirstFault(sql, &fault);
  if (fault == Fault::kNone) return;
  throw DbError(FaultText(fault) + Where(PlaceFinder(sql, at).Find()));
}

void CheckSqlServerParam(std::string_view name, std::string_view value) {
  Fault fault = Fault::kNone;
  FirstFault(value, &fault);
  if (fault != Fault::kNone) {
    throw DbError(FaultText(fault) + "parameter :" + std::string(name));
  }
}

}  // namespace halhq::db::odbc
