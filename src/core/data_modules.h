// Connect and close of the program's databases. A failed connect leaves its
// message in ErrorText and returns false; the caller decides what follows.
//
// The Common, remote and till connections reconnect and repeat a statement
// when their link is lost; the company connection (`Halcyon`) gives that
// error to the caller at once.
#ifndef HALHQ_CORE_DATA_MODULES_H_
#define HALHQ_CORE_DATA_MODULES_H_

#include <string>

#include "core/session.h"

namespace halhq {

// The Common database of the configuration. Failure message:
// "DataUCMN.CommonConnect - Failed to connect to database [db]. Reason: ...".
bool ConnectDB_Common(Session& session);
void CloseDB_Common(Session& session);

// The company database of a service. Failure message:
// "DataUHAL.HalcyonConnect - Failed to connect to database [db]. Reason: ...".
bool ConnectDB_HAL(Session& session, const DbSettings& settings);
void Disconnect_HAL(Session& session);
inline void CloseDB_HAL(Session& session) { Disconnect_HAL(session); }

// A second company connection; same message as ConnectDB_HAL.
bool ConnectDB_Remote(Session& session, const DbSettings& settings);
void CloseDB_Remote(Session& session);

// The local till database of the configuration's Local section. Failure
// message: "DataUTIL.ConnectDB_TIL - Failed to connect to database [db]." CR ": ...".
bool ConnectDB_TIL(Session& session);
void CloseDB_TIL(Session& session);

}  // namespace halhq

#endif  // HALHQ_CORE_DATA_MODULES_H_
