/*
 * Splits the text and runs the pieces in turn, keeping one result at most.
 */
#include "core/db/query_statements.h"

#include <optional>

#include "core/db/sql_lexer.h"

namespace halhq::db {

ResultSet QueryStatements(const std::string& sql,
                          const std::function<ResultSet(const std::string&)>& run) {
  std::optional<ResultSet> first;
  for (const std::string& statement : SplitStatements(sql)) {
    ResultSet result = run(statement);
    // Once `first` is set, later results are dropped, though their statements still run.
    if (!first && !result.Columns().empty()) first = std::move(result);
  }
  return first ? std::move(*first) : ResultSet();
}

}  // namespace halhq::db
