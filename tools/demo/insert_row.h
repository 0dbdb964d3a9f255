// INSERT text of one row from column/value pairs, every value quoted:
//   INSERT INTO SysBranch ([CO], [Branch]) VALUES ('01', '001')
// and the run of such statements in one transaction.
#ifndef HALHQ_TOOLS_DEMO_INSERT_ROW_H_
#define HALHQ_TOOLS_DEMO_INSERT_ROW_H_

#include <string>
#include <utility>
#include <vector>

#include "core/db/connection.h"

namespace halhq::demo {

using Row = std::vector<std::pair<std::string, std::string>>;

std::string InsertRow(const std::string& table, const Row& row);

// Runs `statements` as one batch in one transaction: all of them commit or
// none. Throws db::DbError (the transaction rolled back).
void ExecRows(db::Connection& conn, const std::vector<std::string>& statements);

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_INSERT_ROW_H_
