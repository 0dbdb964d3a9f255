#include "writers/column_text.h"

#include <algorithm>

#include "core/sql_text.h"
#include "schema/schema.h"

namespace halhq {

std::string ColumnText(std::string_view table, std::string_view column, std::string_view value,
                       size_t width) {
  const int column_width = schema::TextWidth(table, column);
  if (column_width != schema::kMaxWidth) width = std::min(width, static_cast<size_t>(column_width));
  return QuotedStr(Utf8Prefix(value, width));
}

}  // namespace halhq
