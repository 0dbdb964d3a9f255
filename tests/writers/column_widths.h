// Maximum-length checks of the record writers. A test gives a writer texts
// longer than any limited column and checks that each column of the row
// written holds the text cut to the column's width in the schema: whole up to
// that width, never split inside a character. On SQL Server a text longer
// than its column fails the whole statement, so there the write itself is
// part of the check.
//
//   const std::vector<TextColumn<TDebTxan>> texts = {{&TDebTxan::Details, "Details"}};
//   GiveOverLong(txan, texts);
//   ... write the row ...
//   ExpectCutToColumns(f, "DEBTxan", texts);
#ifndef HALHQ_TESTS_WRITERS_COLUMN_WIDTHS_H_
#define HALHQ_TESTS_WRITERS_COLUMN_WIDTHS_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sql_text.h"
#include "schema/schema.h"
#include "support/session_fixture.h"

namespace halhq::testing {

// 200 'x' and 100 'É' (two bytes each in UTF-8): longer than every limited
// column, and the widest of them (255) cuts it among the two-byte characters.
inline std::string OverLong() {
  std::string text(200, 'x');
  for (int i = 0; i < 100; ++i) text += "\xC3\x89";
  return text;
}

// A text property of a writer and the column it is written to.
template <class Writer>
struct TextColumn {
  std::string Writer::*property;
  const char* column;
};

template <class Writer>
void GiveOverLong(Writer& writer, const std::vector<TextColumn<Writer>>& texts) {
  for (const TextColumn<Writer>& text : texts) writer.*text.property = OverLong();
}

// The first row of `table` (in RecID order) that matches `where` holds
// OverLong() cut to the width of each listed column.
template <class Writer>
void ExpectCutToColumns(SessionFixture& f, const std::string& table,
                        const std::vector<TextColumn<Writer>>& texts,
                        const std::string& where = "1 = 1") {
  for (const TextColumn<Writer>& text : texts) {
    const int width = schema::TextWidth(table, text.column);
    ASSERT_NE(width, schema::kMaxWidth) << text.column;
    const std::string sql = std::string("SELECT [") + text.column + "] FROM " + table +
                            " WHERE " + where + " ORDER BY [RecID]";
    EXPECT_EQ(f.Scalar(sql), Utf8Left(OverLong(), static_cast<size_t>(width)))
        << table << "." << text.column;
  }
}

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_WRITERS_COLUMN_WIDTHS_H_
