#include "core/stamps.h"

#include "core/databases.h"
#include "core/sql_text.h"
#include "core/system_error.h"

namespace halhq {
namespace {

// The server clock's column as text: "Not Found" when the query has no row.
std::string ReadServerClock(Session& session) {
  try {
    db::ResultSet rs = CommonDb(session).Query("SELECT current_timestamp as SDate");
    return rs.Empty() ? "Not Found" : rs.AsString(0, "SDate");
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999",
                    std::string("SQL Error on Table: XXXXX :-\r") + e.what(), kCommonModule,
                    "");
    throw;
  }
}

}  // namespace

std::string ServerDate(Session& session, int days) {
  std::string text = DateOnly(ReadServerClock(session));
  LocalTime date;
  if (!ParseDateTime(text, &date)) throw db::DbError("'" + text + "' is not a valid date");
  return DateText(AddDays(date, days));
}

std::string NowTime(Session& session) { return TimeText(session.clock.Now()); }

std::string DTOStampSet(Session& session) {
  return "[DTODate]  = " + QuotedStr(ServerDate(session)) + "," +
         "[DTOTime]  = " + QuotedStr(NowTime(session)) + "," +
         "[DTOUser]  = " + QuotedStr(session.ctx.UserCode) + "," +
         "[DTOMacID] = " + QuotedStr(session.env.MacID);
}

std::string DTOStampValues(Session& session) {
  return QuotedStr(ServerDate(session)) + "," + QuotedStr(NowTime(session)) + "," +
         QuotedStr(session.ctx.UserCode) + "," + QuotedStr(session.env.MacID) + ")";
}

}  // namespace halhq
