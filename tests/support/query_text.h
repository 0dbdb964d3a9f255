// Query results as text that reads the same on both engines. SQL Server reads
// a decimal back with its declared scale ("115.0000"), SQLite in its shortest
// form ("115"); tests compare the shortest form.
//
//   PlainNumber("115.0000") == "115"; PlainNumber("1.3000") == "1.3";
//   PlainNumber("001") == "001"; PlainNumber("2025/03/02") == "2025/03/02"
//   RowsText(conn, "SELECT [DocNo], [Balance] FROM DEBTxan ORDER BY [RecID]")
//       == "INV0000 50,INV0001 69.9"
#ifndef HALHQ_TESTS_SUPPORT_QUERY_TEXT_H_
#define HALHQ_TESTS_SUPPORT_QUERY_TEXT_H_

#include <string>

#include "core/db/connection.h"

namespace halhq::testing {

// A decimal with a fraction ("-12.500") without its trailing zeros, and
// without the point when nothing is left after it; any other text unchanged.
std::string PlainNumber(const std::string& text);

// Every row of the query: its columns (PlainNumber) joined by `column_sep`,
// the rows joined by `row_sep`. Throws db::DbError when the query fails.
std::string RowsText(db::Connection& conn, const std::string& sql,
                     const std::string& column_sep = " ", const std::string& row_sep = ",");

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_QUERY_TEXT_H_
