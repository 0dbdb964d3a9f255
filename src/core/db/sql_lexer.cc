#include "core/db/sql_lexer.h"

#include "core/sql_text.h"

#include <cctype>

namespace halhq::db {
namespace {

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '#' ||
         c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// End of a quoted run starting at `i` (the opening char), where the closing
// char doubled stands for itself.
size_t QuotedEnd(std::string_view s, size_t i, char close) {
  size_t j = i + 1;
  while (j < s.size()) {
    if (s[j] == close) {
      if (j + 1 < s.size() && s[j + 1] == close) {
        j += 2;
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return s.size();
}


}  // namespace

bool SqlToken::IsWord(std::string_view word) const {
  return kind == kWord && SameText(text, word);
}

std::vector<SqlToken> Tokenize(std::string_view s) {
  std::vector<SqlToken> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    size_t j = i + 1;
    SqlToken::Kind kind;
    if (std::isspace(static_cast<unsigned char>(c))) {
      while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
      kind = SqlToken::kSpace;
    } else if (c == '\'') {
      j = QuotedEnd(s, i, '\'');
      kind = SqlToken::kLiteral;
    } else if (c == '[') {
      j = QuotedEnd(s, i, ']');
      kind = SqlToken::kName;
    } else if (c == '"') {
      j = QuotedEnd(s, i, '"');
      kind = SqlToken::kName;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (j < s.size() && s[j] != '\n') ++j;
      kind = SqlToken::kComment;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      j = end == std::string_view::npos ? s.size() : end + 2;
      kind = SqlToken::kComment;
    } else if (c == ':' && i + 1 < s.size() && IsWordChar(s[i + 1])) {
      while (j < s.size() && IsWordChar(s[j])) ++j;
      kind = SqlToken::kParam;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      kind = SqlToken::kNumber;
    } else if (IsWordChar(c)) {
      while (j < s.size() && IsWordChar(s[j])) ++j;
      kind = SqlToken::kWord;
    } else {
      kind = SqlToken::kPunct;
    }
    out.push_back({kind, std::string(s.substr(i, j - i))});
    i = j;
  }
  return out;
}

std::string Join(const std::vector<SqlToken>& tokens) {
  std::string out;
  for (const auto& t : tokens) out += t.text;
  return out;
}

std::vector<std::string> SplitStatements(std::string_view batch) {
  std::vector<std::string> out;
  std::string current;
  for (const auto& t : Tokenize(batch)) {
    if (t.IsPunct(';')) {
      std::string stmt = Trim(current);
      if (!stmt.empty()) out.push_back(std::move(stmt));
      current.clear();
    } else {
      current += t.text;
    }
  }
  std::string stmt = Trim(current);
  if (!stmt.empty()) out.push_back(std::move(stmt));
  return out;
}

}  // namespace halhq::db
