#include "core/db/sql_lexer.h"

#include "core/sql_text.h"

#include <array>

namespace halhq::db {
namespace {

// Character classes of the lexer, by byte. They are the "C" locale's for
// ASCII, whatever locale the program runs in; every byte from 0x80 on is part
// of a word (names and texts in UTF-8).
enum CharClass : unsigned char { kSpace = 1, kDigit = 2, kAlnum = 4, kWord = 8 };

constexpr std::array<unsigned char, 256> kCharClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool digit = c >= '0' && c <= '9';
    const bool alnum = digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    const bool word = alnum || c == '_' || c == '@' || c == '#' || c == '$' || c >= 0x80;
    classes[c] = (space ? kSpace : 0) | (digit ? kDigit : 0) | (alnum ? kAlnum : 0) |
                 (word ? kWord : 0);
  }
  return classes;
}();

bool Is(char c, CharClass what) {
  return (kCharClasses[static_cast<unsigned char>(c)] & what) != 0;
}

bool IsWordChar(char c) { return Is(c, kWord); }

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

SqlToken NextToken(std::string_view s, size_t i) {
  const char c = s[i];
  size_t j = i + 1;
  SqlToken::Kind kind;
  if (Is(c, kSpace)) {
    while (j < s.size() && Is(s[j], kSpace)) ++j;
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
  } else if (Is(c, kDigit)) {
    while (j < s.size() && (Is(s[j], kAlnum) || s[j] == '.')) ++j;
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

std::vector<std::string> SplitStatements(std::string_view batch) {
  std::vector<std::string> out;
  auto add = [&](size_t from, size_t to) {
    std::string stmt = Trim(batch.substr(from, to - from));
    if (!stmt.empty()) out.push_back(std::move(stmt));
  };
  // Most texts are one statement: without a ';' anywhere there is nothing to
  // split, and nothing to read token by token.
  if (batch.find(';') == std::string_view::npos) {
    add(0, batch.size());
    return out;
  }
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
