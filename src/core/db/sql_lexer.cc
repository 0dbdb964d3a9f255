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

SqlToken NextToken(std::string_view s, size_t i) {
  const char c = s[i];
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
  return {kind, s.substr(i, j - i)};
}

std::vector<SqlToken> Tokenize(std::string_view s) {
  std::vector<SqlToken> out;
  out.reserve(s.size() / 4 + 1);
  for (size_t i = 0; i < s.size(); i += out.back().text.size()) out.push_back(NextToken(s, i));
  return out;
}

SqlToken FirstToken(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    SqlToken t = NextToken(s, i);
    if (t.kind != SqlToken::kSpace && t.kind != SqlToken::kComment) return t;
    i += t.text.size();
  }
  return {SqlToken::kSpace, {}};
}

std::string Join(const std::vector<SqlToken>& tokens) {
  std::string out;
  for (const auto& t : tokens) out.append(t.text);
  return out;
}

std::vector<std::string> SplitStatements(std::string_view batch) {
  std::vector<std::string> out;
  auto add = [&](size_t from, size_t to) {
    std::string stmt = Trim(batch.substr(from, to - from));
    if (!stmt.empty()) out.push_back(std::move(stmt));
  };
  size_t from = 0;
  for (size_t i = 0; i < batch.size();) {
    SqlToken t = NextToken(batch, i);
    if (t.IsPunct(';')) {
      add(from, i);
      from = i + 1;
    }
    i += t.text.size();
  }
  add(from, batch.size());
  return out;
}

}  // namespace halhq::db
