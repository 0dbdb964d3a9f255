// The SQL literal of a text value for a given column: the value cut to the
// column's width in the schema (schema::TextWidth) and quoted. Every text the
// program writes that may be longer than its column goes through here (a
// writer's row, SET and the WHERE of the row it updates; trigger messages;
// loyalty logs), so no statement can carry a value longer than its column
// (SQL Server refuses the whole statement) and the key an UPDATE looks for is
// the key an INSERT wrote.
//
//   ColumnText("STKTxan", "WH", "WAREHOUSE-12") == "'WAREHOUSE-'"
//   ColumnText("STKTxan", "Details", details, 50)   // the writer's own cut first
//
// Cuts count characters and never split a UTF-8 character. Throws
// std::out_of_range for a column the schema does not have (a programming
// error the callers' tests catch).
#ifndef HALHQ_WRITERS_COLUMN_TEXT_H_
#define HALHQ_WRITERS_COLUMN_TEXT_H_

#include <string>
#include <string_view>

namespace halhq {

// `width`: a cut of the writer's own, applied when narrower than the column.
std::string ColumnText(std::string_view table, std::string_view column, std::string_view value,
                       size_t width = std::string_view::npos);
// The same literal appended to *out, for a column of `column_width`
// characters (from the schema, kMaxWidth when unlimited).
void AppendColumnText(std::string* out, int column_width, std::string_view value,
                      size_t width = std::string_view::npos);

}  // namespace halhq

#endif  // HALHQ_WRITERS_COLUMN_TEXT_H_
