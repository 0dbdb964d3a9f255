// A statement's values taken out of its text, so that statements that differ
// only in their values share one text, and SQLite parses that text (and
// builds the code of the table's triggers) once instead of for every row:
//
//   INSERT INTO T ([A], [B], [C]) VALUES ('x''y', 12, 11.5)
// becomes
//   INSERT INTO T ([A], [B], [C]) VALUES (?, ?, +CAST(? AS REAL))
// with the values "x'y" (text), 12 (integer) and "11.5" (a decimal).
//
// Every value means what its literal meant:
//   - a quoted text is bound as that text (N'...' too: SQLite has no mark of
//     a Unicode text);
//   - a whole number that fits in 64 bits is bound as that integer;
//   - a decimal number is bound as its text inside "+CAST(? AS REAL)": SQLite
//     turns the text into a number with the routine that reads a literal,
//     so the value is the same to the last bit, and the unary "+" leaves the
//     value without affinity, as a literal is, so comparisons with columns
//     convert as they did.
// What could change meaning stays in the text: numbers from the first BY on
// (after ORDER BY or GROUP BY, a column's position), any number written otherwise (1e5, 0x1F),
// a query's select list (its columns are named after their text) and the
// count of a TOP (the dialect makes it a LIMIT). Templates are made of the
// program's T-SQL, before the dialect changes, so that the changes are made
// once per template. Only SELECT, INSERT, UPDATE and DELETE statements are made
// templates, and none holding ":Name" parameters of the caller. A template
// SQLite refuses (a value where SQLite wants a constant, as in a type's
// size) is for the caller to run as it was written.
#ifndef HALHQ_CORE_DB_SQLITE_STATEMENT_TEMPLATE_H_
#define HALHQ_CORE_DB_SQLITE_STATEMENT_TEMPLATE_H_

#include <string>
#include <string_view>
#include <vector>

namespace halhq::db::sqlite {

struct TemplateValue {
  enum Kind { kText, kInteger, kDecimal };
  Kind kind;
  std::string text;       // kText: the text; kDecimal: the number as written
  long long integer = 0;  // kInteger
};

struct StatementTemplate {
  std::string text;                   // the statement, a "?" for each value
  std::vector<TemplateValue> values;  // in the order of their "?"
};

// Takes the values out of one T-SQL statement. False, with *out untouched,
// when the statement is not one to make a template of or holds no value.
bool MakeTemplate(std::string_view statement, StatementTemplate* out);

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_STATEMENT_TEMPLATE_H_
