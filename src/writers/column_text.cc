/*
 * Builds quoted SQL text literals, cutting the value by characters before quoting so that the cut
 * can never fall inside the quoting.
 */
#include "writers/column_text.h"

#include <algorithm>

#include "core/sql_text.h"
#include "schema/schema.h"

namespace halhq {

std::string ColumnText(std::string_view table, std::string_view column, std::string_view value,
                       size_t width) {
  std::string text;
  AppendColumnText(&text, schema::TextWidth(table, column), value, width);
  return text;
}

void AppendColumnText(std::string* out, int column_width, std::string_view value, size_t width) {
  // The narrower limit wins: a column of 10 with a width of 50 cuts at 10.
  if (column_width != schema::kMaxWidth) width = std::min(width, static_cast<size_t>(column_width));
  AppendQuoted(out, Utf8Prefix(value, width));
}

}  // namespace halhq
