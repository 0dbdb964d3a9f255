// Keeps the indexed text columns of a SQLite file free of trailing blanks,
// whoever writes the row: two triggers per table with indexes cut them off
// (rtrim) right after an INSERT or an UPDATE of those columns.
//
// Why: the files declare NOCASE and the server's connections replace it with
// a comparison that also ignores trailing blanks. The two orders are the same
// on texts without trailing blanks and differ on others ('a ' and 'a' are
// equal for the server, not for NOCASE), so an index key with trailing blanks
// written by one side would sit out of order for the other and break the
// index. The server's comparison does not see the cut: 'a ' = 'a' already.
//
//   CREATE TRIGGER [TR_SvrHQTrig_TrimKeysOnInsert] AFTER INSERT ON [SvrHQTrig]
//   WHEN NEW.[Status] GLOB '* ' OR NEW.[CO] GLOB '* ' OR NEW.[Branch] GLOB '* '
//   BEGIN UPDATE [SvrHQTrig] SET [Status] = rtrim([Status]), [CO] = rtrim([CO]),
//   [Branch] = rtrim([Branch]) WHERE [RecID] = NEW.[RecID]; END
//
// The update trigger is the same, fired AFTER UPDATE OF [Status], [CO], [Branch].
#ifndef HALHQ_SCHEMA_SQLITE_KEY_TRIM_H_
#define HALHQ_SCHEMA_SQLITE_KEY_TRIM_H_

#include <string>
#include <vector>

#include "schema/schema.h"

namespace halhq::schema {

// The text columns of `t` that some index holds, in column order.
std::vector<std::string> IndexedTextColumns(const Table& t);

// The insert and the update trigger of `t`, without terminators; none when
// no index holds a text column.
std::vector<std::string> KeyTrimTriggers(const Table& t);

}  // namespace halhq::schema

#endif  // HALHQ_SCHEMA_SQLITE_KEY_TRIM_H_
