#include "core/db/sqlite/error.h"

#include <sqlite3.h>

namespace halhq::db::sqlite {

// Busy and locked (another connection holds the file or the table past the
// busy wait) pass: the same work may succeed later. A full disk, an I/O
// error, a file that may not be written or opened (its journal, its log) and
// a damaged file are the store's: no other work would fare better.
DbFault SqliteFault(int result_code) {
  switch (result_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DbFault::kTransient;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
      return DbFault::kStore;
    default:
      return DbFault::kData;
  }
}

}  // namespace halhq::db::sqlite
