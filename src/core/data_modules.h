// Connect and close of the program's databases. A failed connect leaves its
// message in ErrorText and returns false; the caller decides what follows.
//
// Every connection gives a lost link's error to the caller and connects again
// before its next unit of work (core/db/reconnecting.h): a statement whose fate
// is unknown is never repeated.
#ifndef HALHQ_CORE_DATA_MODULES_H_
#define HALHQ_CORE_DATA_MODULES_H_

#include <string>

#include "core/session.h"

namespace halhq {

// The Common database of the configuration. When the configuration file had
// a [SQLServer] section, its rule becomes the process's first
// (db/odbc/tls_settings.h): this connection and every later one to SQL
// Server, a store's or a tool's, follow it. A caller that may still refuse
// the configuration holds a SqlServerTlsUndo. Failure message:
// "DataUCMN.CommonConnect - Failed to connect to database [db]. Reason: ...".
bool ConnectDB_Common(Session& session);
void CloseDB_Common(Session& session);

// The company database of a service. A connection kept for the same
// settings (KeepDB_HAL) is used again when it still answers a one-line
// query; one that does not is closed and a new one opened. Failure message:
// "DataUHAL.HalcyonConnect - Failed to connect to database [db]. Reason: ...".
bool ConnectDB_HAL(Session& session, const DbSettings& settings);
void Disconnect_HAL(Session& session);
inline void CloseDB_HAL(Session& session) { Disconnect_HAL(session); }
// Hands the company connection to session.db.kept for the next cycle when
// it is a database server's; an SQLite file's is closed (it reopens in a
// moment, and an open one holds its schema in memory).
void KeepDB_HAL(Session& session);

// A second company connection (the source database of a store, as a rule
// one for the whole chain), kept and used again like the first; same
// message as ConnectDB_HAL. KeepDB_Remote keeps an SQLite file's too, the
// last one only: the next store most likely reads the same file, which would
// otherwise read its whole schema again, while stores with sources of their
// own do not keep a file open each.
bool ConnectDB_Remote(Session& session, const DbSettings& settings);
void CloseDB_Remote(Session& session);
void KeepDB_Remote(Session& session);

// The local till database of the configuration's Local section. Failure
// message: "DataUTIL.ConnectDB_TIL - Failed to connect to database [db]." CR ": ...".
bool ConnectDB_TIL(Session& session);
void CloseDB_TIL(Session& session);

}  // namespace halhq

#endif  // HALHQ_CORE_DATA_MODULES_H_
