// What a SQLite result code says of the work that met it (DbFault), for the
// embedded backend and for the SQLite driver behind ODBC, which gives the
// same codes as its native error numbers.
#ifndef HALHQ_CORE_DB_SQLITE_ERROR_H_
#define HALHQ_CORE_DB_SQLITE_ERROR_H_

#include "core/db/db_error.h"

namespace halhq::db::sqlite {

// `result_code`, primary or extended:
//   SQLITE_BUSY, SQLITE_LOCKED (after the busy wait)              transient
//   SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY, SQLITE_CANTOPEN,
//     SQLITE_PERM, SQLITE_CORRUPT                                  the store's
//   anything else                                                  data error
DbFault SqliteFault(int result_code);

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_ERROR_H_
