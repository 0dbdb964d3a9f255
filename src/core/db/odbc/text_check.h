// The check of every text the SQL Server backend sends. The FreeTDS driver
// converts a text from UTF-8 as it sends it and stops at a byte it cannot
// convert, and a NUL ends a text handed over as a C string: either way the
// server gets a batch cut short and refuses the rest ("Unclosed quotation
// mark"), a message that says nothing of the cause. A text holding a NUL or
// a byte that is not part of a valid UTF-8 character is refused here
// instead, before anything is sent, with a message that names the table and
// the column of the value that holds it (never the value):
//
//   CheckSqlServerText("UPDATE DEBTxan SET [Reference] = 'A\0B'"s);
//   // throws DbError("Text for SQL Server holds a NUL byte: "
//   //                "DEBTxan.Reference (statement 1)")
//
// The column is the one of the VALUES list's place in an INSERT, else the
// last column named before the value (SET [c] = '...', WHERE [c] = '...',
// [c] IN ('...')); "column unknown" when there is none, and "outside a value"
// for a byte in a name, a word or a comment. The statement counts from 1 at
// each ';' outside literals, names and comments.
//
// Valid UTF-8 is what RFC 3629 allows (Utf8CharacterLength of
// core/escaped_text.h): no overlong form, no surrogate, nothing above
// U+10FFFF, no character cut off. ASCII is read eight bytes at a time; only
// a refused text is read token by token.
#ifndef HALHQ_CORE_DB_ODBC_TEXT_CHECK_H_
#define HALHQ_CORE_DB_ODBC_TEXT_CHECK_H_

#include <string_view>

namespace halhq::db::odbc {

// Throws DbError (DbFault::kData) when `sql` holds a NUL byte or invalid
// UTF-8; returns otherwise.
void CheckSqlServerText(std::string_view sql);

// The same for the value of the bound parameter `name` (without its ':'):
// the driver converts it as it converts a text, and a value it cannot
// convert leaves the link refusing every later statement ("Invalid cursor
// state"). The message names the parameter:
// "Text for SQL Server holds invalid UTF-8: parameter :UserCode".
void CheckSqlServerParam(std::string_view name, std::string_view value);

}  // namespace halhq::db::odbc

#endif  // HALHQ_CORE_DB_ODBC_TEXT_CHECK_H_
