#include "core/db/sqlite/dialect.h"

#include <array>
#include <initializer_list>
#include <map>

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


// Whether `statement` may hold something Adapt changes: WITH, TOP or, when
// the clock is mapped, current_timestamp, in any case, anywhere (inside a
// longer word or a literal too). One cheap pass over the text.
bool MayNeedAdapting(std::string_view statement, bool map_clock) {
  for (size_t i = 0; i < statement.size(); ++i) {
    switch (statement[i] | 0x20) {  // lower case of a letter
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
  std::vector<SqlToken> t = Tokenize(statement);
  size_t i = SkipSpace(t, 0);
  if (i >= t.size() || !t[i].IsWord("IF")) return false;
  i = SkipSpace(t, i + 1);
  IfExists r;
  if (i < t.size() && t[i].IsWord("NOT")) {
    r.negated = true;
    i = SkipSpace(t, i + 1);
  }
  if (i >= t.size() || !t[i].IsWord("EXISTS")) return false;
  i = SkipSpace(t, i + 1);
  if (i >= t.size() || !t[i].IsPunct('(')) return false;
  int depth = 0;
  size_t start = i + 1;
  for (; i < t.size(); ++i) {
    if (t[i].IsPunct('(')) ++depth;
    if (t[i].IsPunct(')') && --depth == 0) break;
  }
  if (i >= t.size()) return false;
  r.condition = Trim(Join({t.begin() + static_cast<long>(start), t.begin() + static_cast<long>(i)}));
  std::string then_part, else_part;
  bool in_else = false;
  depth = 0;
  for (++i; i < t.size(); ++i) {
    if (t[i].IsPunct('(')) ++depth;
    if (t[i].IsPunct(')')) --depth;
    if (!in_else && depth == 0 && t[i].IsWord("ELSE")) {
      in_else = true;
      continue;
    }
    (in_else ? else_part : then_part).append(t[i].text);
  }
  r.then_statement = Trim(then_part);
  r.else_statement = Trim(else_part);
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
