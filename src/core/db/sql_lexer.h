// A small lexer for the T-SQL text the program writes. It knows quoted
// literals ('...' with doubled quotes), bracketed names ([...] with doubled
// closing brackets), double-quoted names, comments, ":Name" parameters, words,
// numbers and single punctuation characters, so that statement splitting and
// dialect changes never look inside a value.
//
// The tokens of a text, one after the other, are the text unchanged. Tokens
// point into the text they were cut from, which must outlive them.
#ifndef HALHQ_CORE_DB_SQL_LEXER_H_
#define HALHQ_CORE_DB_SQL_LEXER_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/sql_text.h"

namespace halhq::db {

struct SqlToken {
  enum Kind { kSpace, kWord, kNumber, kLiteral, kName, kParam, kComment, kPunct };
  Kind kind;
  std::string_view text;

  // Case-insensitive. Inline, and the length first: the lexer's callers ask
  // this of nearly every token, and most differ in length.
  bool IsWord(std::string_view word) const {
    return kind == kWord && text.size() == word.size() && SameText(text, word);
  }
  bool IsPunct(char c) const { return kind == kPunct && text.size() == 1 && text[0] == c; }
};

// The token of `sql` that starts at `at` (< sql.size()). An unterminated
// literal or name runs to the end. Reading a text token by token this way
// allocates nothing.
SqlToken NextToken(std::string_view sql, size_t at);

// Splits `sql` into tokens.
std::vector<SqlToken> Tokenize(std::string_view sql);

// The first token of `sql` that is neither blank nor a comment; a blank
// token when there is none.
SqlToken FirstToken(std::string_view sql);

// The statements of a batch: split at ";" outside literals, names and
// comments; each statement trimmed; empty ones dropped.
std::vector<std::string> SplitStatements(std::string_view batch);

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_SQL_LEXER_H_
