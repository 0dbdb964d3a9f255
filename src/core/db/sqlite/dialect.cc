#include "core/db/sqlite/dialect.h"

#include <array>
#include <initializer_list>
#include <map>

#include "core/ascii_case.h"
#include "core/db/sql_lexer.h"
#include "core/sql_text.h"

namespace halhq::db::sqlite {
namespace {

constexpr std::array<std::string_view, 14> kLockHints = {
    "NOLOCK",       "ROWLOCK",       "UPDLOCK",        "HOLDLOCK",     "READPAST",
    "TABLOCK",      "TABLOCKX",      "PAGLOCK",        "XLOCK",        "NOWAIT",
    "READCOMMITTED", "READUNCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE"};

bool IsLockHint(const SqlToken& t) {
  for (auto hint : kLockHints) {
    if (t.IsWord(hint)) return true;
  }
  return false;
}

size_t SkipSpace(const std::vector<SqlToken>& t, size_t i) {
  while (i < t.size() && (t[i].kind == SqlToken::kSpace || t[i].kind == SqlToken::kComment)) ++i;
  return i;
}

// When tokens from `i` are "WITH ( hint [, hint] )", the index after ")".
size_t LockHintEnd(const std::vector<SqlToken>& t, size_t i) {
  if (!t[i].IsWord("WITH")) return i;
  size_t j = SkipSpace(t, i + 1);
  if (j >= t.size() || !t[j].IsPunct('(')) return i;
  j = SkipSpace(t, j + 1);
  bool any = false;
  while (j < t.size() && (IsLockHint(t[j]) || t[j].IsPunct(','))) {
    any = any || IsLockHint(t[j]);
    j = SkipSpace(t, j + 1);
  }
  if (!any || j >= t.size() || !t[j].IsPunct(')')) return i;
  return j + 1;
}

// When tokens from `i` are "TOP ( n )" or "TOP n": sets *n, returns the index
// after it.
size_t TopEnd(const std::vector<SqlToken>& t, size_t i, std::string* n) {
  if (!t[i].IsWord("TOP")) return i;
  size_t j = SkipSpace(t, i + 1);
  if (j < t.size() && t[j].kind == SqlToken::kNumber) {
    *n = std::string(t[j].text);
    return j + 1;
  }
  if (j >= t.size() || !t[j].IsPunct('(')) return i;
  j = SkipSpace(t, j + 1);
  if (j >= t.size() || t[j].kind != SqlToken::kNumber) return i;
  *n = std::string(t[j].text);
  j = SkipSpace(t, j + 1);
  if (j >= t.size() || !t[j].IsPunct(')')) return i;
  return j + 1;
}


// Whether `statement` may hold something Adapt changes: WITH, TOP, N' or,
// when the clock is mapped, current_timestamp, in any case, anywhere (inside
// a longer word or a literal too). One cheap pass over the text.
bool MayNeedAdapting(std::string_view statement, bool map_clock) {
  for (size_t i = 0; i < statement.size(); ++i) {
    switch (FoldCase(statement[i])) {
      case 'n':
        if (i + 1 < statement.size() && statement[i + 1] == '\'') return true;
        break;
      case 'w':
        if (SameText(statement.substr(i, 4), "WITH")) return true;
        break;
      case 't':
        if (SameText(statement.substr(i, 3), "TOP")) return true;
        break;
      case 'c':
        if (map_clock && SameText(statement.substr(i, 17), "current_timestamp")) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// Whether the statement's first word is one of `words`.
bool StartsWith(std::string_view statement, std::initializer_list<std::string_view> words) {
  SqlToken first = FirstToken(statement);
  for (std::string_view w : words) {
    if (first.IsWord(w)) return true;
  }
  return false;
}

}  // namespace

bool IsUnicodeMark(const SqlToken& token, const SqlToken& next) {
  return next.kind == SqlToken::kLiteral && token.IsWord("N");
}

std::string Adapt(std::string_view statement, bool map_clock) {
  // Most statements hold nothing to change: those are given back as they are
  // without taking them apart.
  if (!MayNeedAdapting(statement, map_clock)) return std::string(statement);
  std::vector<SqlToken> t = Tokenize(statement);
  std::string out;
  std::map<int, std::string> limits;  // paren depth -> pending LIMIT
  int depth = 0;
  bool after_select = false;
  for (size_t i = 0; i < t.size();) {
    if (i + 1 < t.size() && IsUnicodeMark(t[i], t[i + 1])) {
      ++i;
      continue;
    }
    size_t hint_end = LockHintEnd(t, i);
    if (hint_end != i) {
      i = hint_end;
      continue;
    }
    if (after_select) {
      std::string n;
      size_t top_end = TopEnd(t, i, &n);
      if (top_end != i) {
        limits[depth] = std::move(n);
        i = SkipSpace(t, top_end);
        after_select = false;
        continue;
      }
    }
    const SqlToken& tok = t[i];
    if (tok.IsWord("SELECT")) {
      after_select = true;
    } else if (tok.kind != SqlToken::kSpace && !tok.IsWord("DISTINCT")) {
      after_select = false;
    }
    if (tok.IsPunct('(')) {
      ++depth;
    } else if (tok.IsPunct(')')) {
      auto it = limits.find(depth);
      if (it != limits.end()) {
        out += " LIMIT " + it->second + " ";
        limits.erase(it);
      }
      --depth;
    }
    if (map_clock && tok.IsWord("current_timestamp")) {
      out += "halhq_now()";
    } else {
      out.append(tok.text);
    }
    ++i;
  }
  if (auto it = limits.find(0); it != limits.end()) {
    out = Trim(out) + " LIMIT " + it->second;
  }
  return out;
}

bool ParseIfExists(std::string_view statement, IfExists* out) {
  if (!StartsWith(statement, {"IF"})) return false;
  // One walk over the text, token by token; the parts are cut out of it.
  size_t i = 0;
  // The next token that is not a space or a comment; `i` moves past it.
  auto next = [&statement, &i]() -> SqlToken {
    while (i < statement.size()) {
      SqlToken t = NextToken(statement, i);
      i += t.text.size();
      if (t.kind != SqlToken::kSpace && t.kind != SqlToken::kComment) return t;
    }
    return {SqlToken::kSpace, {}};
  };
  if (!next().IsWord("IF")) return false;
  IfExists r;
  SqlToken t = next();
  if (t.IsWord("NOT")) {
    r.negated = true;
    t = next();
  }
  if (!t.IsWord("EXISTS") || !next().IsPunct('(')) return false;
  // The condition runs to the parenthesis that closes the one after EXISTS.
  const size_t condition = i;
  for (int depth = 1;;) {
    if (i >= statement.size()) return false;
    t = NextToken(statement, i);
    i += t.text.size();
    if (t.IsPunct('(')) ++depth;
    if (t.IsPunct(')') && --depth == 0) break;
  }
  r.condition = Trim(statement.substr(condition, i - 1 - condition));
  // The first ELSE outside parentheses ends the THEN branch.
  const size_t then_at = i;
  size_t else_at = statement.size(), rest = statement.size();
  for (int depth = 0; i < statement.size(); i += t.text.size()) {
    t = NextToken(statement, i);
    if (t.IsPunct('(')) ++depth;
    if (t.IsPunct(')')) --depth;
    if (depth == 0 && t.IsWord("ELSE")) {
      else_at = i;
      rest = i + t.text.size();
      break;
    }
  }
  r.then_statement = Trim(statement.substr(then_at, else_at - then_at));
  r.else_statement = Trim(statement.substr(rest));
  if (r.then_statement.empty()) return false;
  *out = std::move(r);
  return true;
}

bool ParseExec(std::string_view statement, ExecCall* out) {
  if (!StartsWith(statement, {"EXEC", "EXECUTE"})) return false;
  std::vector<SqlToken> t = Tokenize(statement);
  size_t i = SkipSpace(t, 0);
  if (i >= t.size() || !(t[i].IsWord("EXEC") || t[i].IsWord("EXECUTE"))) return false;
  i = SkipSpace(t, i + 1);
  if (i >= t.size() || (t[i].kind != SqlToken::kWord && t[i].kind != SqlToken::kName)) {
    return false;
  }
  ExecCall call;
  call.procedure = std::string(t[i].text);
  for (++i; i < t.size(); ++i) {
    const SqlToken& a = t[i];
    if (a.kind == SqlToken::kSpace || a.IsPunct(',')) continue;
    if (a.kind == SqlToken::kParam || a.kind == SqlToken::kLiteral || a.kind == SqlToken::kNumber) {
      call.args.emplace_back(a.text);
    } else {
      return false;
    }
  }
  *out = std::move(call);
  return true;
}

bool ParseThrow(std::string_view statement, std::string* message_literal) {
  if (!StartsWith(statement, {"THROW"})) return false;
  std::vector<SqlToken> t = Tokenize(statement);
  size_t i = SkipSpace(t, 0);
  if (i >= t.size() || !t[i].IsWord("THROW")) return false;
  std::vector<const SqlToken*> parts;
  for (++i; i < t.size(); ++i) {
    if (t[i].kind != SqlToken::kSpace) parts.push_back(&t[i]);
  }
  // number , 'message' , state
  if (parts.size() != 5 || parts[0]->kind != SqlToken::kNumber || !parts[1]->IsPunct(',') ||
      parts[2]->kind != SqlToken::kLiteral || !parts[3]->IsPunct(',') ||
      parts[4]->kind != SqlToken::kNumber) {
    return false;
  }
  *message_literal = std::string(parts[2]->text);
  return true;
}

}  // namespace halhq::db::sqlite
