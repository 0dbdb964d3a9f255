// The changes that let SQLite run the T-SQL the program writes:
//   SELECT TOP(200) [RecID] FROM SvrHQTrig WITH (NOLOCK) WHERE ...
// becomes
//   SELECT [RecID] FROM SvrHQTrig WHERE ... LIMIT 200
// and, when the clock is mapped, current_timestamp becomes halhq_now(), a
// function the SQLite backend answers from the session clock.
// IF EXISTS ( ... ) ... ELSE ..., EXEC and THROW are parsed here and run by
// the backend, since SQLite has no such statements.
#ifndef HALHQ_CORE_DB_SQLITE_DIALECT_H_
#define HALHQ_CORE_DB_SQLITE_DIALECT_H_

#include <string>
#include <string_view>
#include <vector>

#include "core/db/sql_lexer.h"

namespace halhq::db::sqlite {

// One statement in SQLite's words: lock hints dropped, TOP(n)/TOP n turned
// into LIMIT n at the end of its SELECT (subqueries too), the N of N'...'
// dropped, current_timestamp mapped to halhq_now() when `map_clock`.
std::string Adapt(std::string_view statement, bool map_clock);

// T-SQL's N right before a literal (N'O''Brien') marks a Unicode text.
// Every SQLite text is one and SQLite knows no such mark: true when `token`
// is that N and `next` the literal that follows it.
bool IsUnicodeMark(const SqlToken& token, const SqlToken& next);

// IF [NOT] EXISTS ( condition ) then_statement [ELSE else_statement]
struct IfExists {
  bool negated = false;
  std::string condition;
  std::string then_statement;
  std::string else_statement;  // empty when there is no ELSE
};
bool ParseIfExists(std::string_view statement, IfExists* out);

// EXEC[UTE] procedure arg, arg ...: each argument as written (":Name",
// a quoted literal or a number).
struct ExecCall {
  std::string procedure;
  std::vector<std::string> args;
};
bool ParseExec(std::string_view statement, ExecCall* out);

// THROW number, 'message', state: the message literal as written (quoted).
bool ParseThrow(std::string_view statement, std::string* message_literal);

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_DIALECT_H_
