#include "core/db/sqlite/statement_template.h"

#include <cctype>

#include "core/db/sql_lexer.h"
#include "core/db/sqlite/dialect.h"
#include "core/sql_text.h"

namespace halhq::db::sqlite {
namespace {

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The value of a number token as a template takes it out, or false when the
// number stays in the text: not plain digits with at most one decimal point,
// or too long to be read the same as an integer (18 digits fit in 64 bits).
bool NumberValue(std::string_view number, TemplateValue* out) {
  const size_t dot = number.find('.');
  if (dot == std::string_view::npos) {
    if (!AllDigits(number) || number.size() > 18) return false;
    *out = {TemplateValue::kInteger, {}, std::stoll(std::string(number))};
    return true;
  }
  const std::string_view whole = number.substr(0, dot), fraction = number.substr(dot + 1);
  if (!AllDigits(whole) || !(fraction.empty() || AllDigits(fraction))) return false;
  *out = {TemplateValue::kDecimal, std::string(number)};
  return true;
}

}  // namespace

bool MakeTemplate(std::string_view statement, StatementTemplate* out) {
  const SqlToken first = FirstToken(statement);
  if (!first.IsWord("SELECT") && !first.IsWord("INSERT") && !first.IsWord("UPDATE") &&
      !first.IsWord("DELETE")) {
    return false;
  }
  // A query's result columns are named after their text when they have no
  // alias, so its select list keeps its values: they are taken out only from
  // the first FROM outside parentheses on.
  bool in_select_list = first.IsWord("SELECT");
  bool numbers = true;  // from a BY on, a number may be a column's position
  int depth = 0;
  StatementTemplate result;
  result.text.reserve(statement.size());
  SqlToken before{SqlToken::kSpace, {}};  // the last two tokens not blank
  SqlToken before_that{SqlToken::kSpace, {}};
  SqlToken last{SqlToken::kSpace, {}};  // the token right before, blank or not
  for (size_t at = 0; at < statement.size();) {
    const SqlToken t = NextToken(statement, at);
    at += t.text.size();
    const SqlToken previous = last;
    last = t;
    if (t.kind == SqlToken::kParam) return false;  // the caller's, bound by name
    if (t.IsWord("BY")) numbers = false;
    if (t.IsPunct('(')) ++depth;
    if (t.IsPunct(')')) --depth;
    if (depth == 0 && t.IsWord("FROM")) in_select_list = false;
    // TOP n and TOP (n) stay as written: the dialect turns them into LIMIT.
    const bool top = before.IsWord("TOP") || (before.IsPunct('(') && before_that.IsWord("TOP"));
    if (t.kind != SqlToken::kSpace && t.kind != SqlToken::kComment) {
      before_that = before;
      before = t;
    }
    TemplateValue value;
    if (in_select_list || top) {
      result.text.append(t.text);
      continue;
    }
    if (t.kind == SqlToken::kLiteral && UnquotedStr(t.text, &value.text)) {
      value.kind = TemplateValue::kText;
      if (IsUnicodeMark(previous, t)) result.text.pop_back();  // N'...' is bound as '...'
      result.text += '?';
    } else if (t.kind == SqlToken::kNumber && numbers && NumberValue(t.text, &value)) {
      result.text += value.kind == TemplateValue::kDecimal ? "+CAST(? AS REAL)" : "?";
    } else {
      result.text.append(t.text);
      continue;
    }
    result.values.push_back(std::move(value));
  }
  if (result.values.empty()) return false;
  *out = std::move(result);
  return true;
}

}  // namespace halhq::db::sqlite
