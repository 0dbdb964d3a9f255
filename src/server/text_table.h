// Rows of cells as a plain text table: each column padded to its widest cell
// plus two blanks, trailing blanks cut, one line per row. A cell's text is
// written escaped (core/escaped_text.h): a store's data cannot break a row or
// send a control sequence to the operator's terminal.
//
//   Company  Branch  Store
//   01       001     Main Street
#ifndef HALHQ_SERVER_TEXT_TABLE_H_
#define HALHQ_SERVER_TEXT_TABLE_H_

#include <string>
#include <vector>

namespace halhq {

// `rows` usually starts with the header. Rows may differ in length.
std::string TextTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace halhq

#endif  // HALHQ_SERVER_TEXT_TABLE_H_
