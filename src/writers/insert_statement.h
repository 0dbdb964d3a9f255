// The INSERT text every record writer builds: the columns in square brackets
// separated by ", ", the values separated by ",", and no blank before the
// closing bracket. Texts go in through AddText, which cuts them to their
// column's width (writers/column_text.h); other values are SQL literals from
// SqlInt or SqlNum.
//
//   InsertStatement row("SvrTrig");
//   row.AddText("Status", "0");
//   row.AddText("CO", "01");
//   row.Add("Qty", SqlNum(2));
//   row.Text() == "INSERT INTO SvrTrig ( [Status], [CO], [Qty] ) VALUES ( '0','01','2')"
//
// Intentionally copyable: a writer may build a second row from the first.
#ifndef HALHQ_WRITERS_INSERT_STATEMENT_H_
#define HALHQ_WRITERS_INSERT_STATEMENT_H_

#include <string>
#include <string_view>

#include "schema/schema.h"

namespace halhq {

class InsertStatement {
 public:
  // Room for a row of some thirty columns is taken at once, so that adding
  // them does not grow the texts again and again.
  explicit InsertStatement(std::string_view table) : widths_(table) {
    columns_.reserve(512);
    values_.reserve(512);
  }

  // Appends one column and its literal; columns keep the order of the calls.
  void Add(std::string_view column, std::string_view literal);
  // Appends a text column, its value cut to the column's width (and to
  // `width` first when that is narrower) and quoted. Throws std::out_of_range
  // when the schema has no such text column in this table.
  void AddText(std::string_view column, std::string_view value,
               size_t width = std::string_view::npos);

  std::string Text() const;

 private:
  // The column's name into the list, and the separator of its value.
  void AddColumn(std::string_view column);

  schema::TableTextWidths widths_;  // also names the table
  std::string columns_;
  std::string values_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_INSERT_STATEMENT_H_
