// Dates, times and the change stamp written into rows.
//
//   DTOStampSet    -> [DTODate]  = '2025/03/02',[DTOTime]  = '08:04:09',[DTOUser]  = 'SYSTEM',[DTOMacID] = 'TILLPC'
//   DTOStampValues -> '2025/03/02','08:04:09','SYSTEM','TILLPC')
#ifndef HALHQ_CORE_STAMPS_H_
#define HALHQ_CORE_STAMPS_H_

#include <string>

#include "core/session.h"

namespace halhq {

// Today on the Common database server shifted by `days`, as "yyyy/mm/dd".
// The server's clock is read and its offset from the local clock held for a
// short while (core/server_clock.h): calls in between cost no round trip and
// still turn over at the server's midnight. A database error is reported as
// System Error "999999" and thrown on (db::DbError), as is a server answer
// that is not a date; without an open Common connection every call fails so.
std::string ServerDate(Session& session, int days = 0);

// The local clock as "hh:mm:ss".
std::string NowTime(Session& session);

// The stamp as the tail of an UPDATE's SET list (no leading or trailing comma).
std::string DTOStampSet(Session& session);

// The stamp as the last four values of an INSERT, with the closing ")".
std::string DTOStampValues(Session& session);

}  // namespace halhq

#endif  // HALHQ_CORE_STAMPS_H_
