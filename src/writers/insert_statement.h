// The INSERT text every record writer builds: the columns in square brackets
// separated by ", ", the values (already SQL literals from SqlText, SqlInt or
// SqlNum) separated by ",", and no blank before the closing bracket.
//
//   InsertStatement row("SvrTrig");
//   row.Add("Status", SqlText("0"));
//   row.Add("CO", SqlText("01"));
//   row.Text() == "INSERT INTO SvrTrig ( [Status], [CO] ) VALUES ( '0','01')"
//
// Intentionally copyable: a writer may build a second row from the first.
#ifndef HALHQ_WRITERS_INSERT_STATEMENT_H_
#define HALHQ_WRITERS_INSERT_STATEMENT_H_

#include <string>
#include <string_view>

namespace halhq {

class InsertStatement {
 public:
  explicit InsertStatement(std::string_view table) : table_(table) {}

  // Appends one column and its literal; columns keep the order of the calls.
  void Add(std::string_view column, std::string_view literal);

  std::string Text() const;

 private:
  std::string table_;
  std::string columns_;
  std::string values_;
};

}  // namespace halhq

#endif  // HALHQ_WRITERS_INSERT_STATEMENT_H_
