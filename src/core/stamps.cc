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

// Two clocks read within a second plus a round trip of each other cannot be
// told apart by more than this: such an offset counts as none.
constexpr long long kClockPrecisionSeconds = 2;

// The server's date and time now, from the held reading or a new one. A
// server answer without a time of day gives its date and is not held.
LocalTime ServerNow(Session& session) {
  ServerClockReading& reading = session.server_clock;
  const LocalTime local = session.clock.Now();
  if (session.db.common && reading.FreshAt(local)) {
    return AddSeconds(local, reading.offset_seconds);
  }
  const std::string answer = ReadServerClock(session);
  const std::string text = DateOnly(answer);
  LocalTime server;
  if (!ParseDateTime(text, &server)) throw db::DbError("'" + text + "' is not a valid date");
  reading.known = ParseDateTime(answer, &server) && answer.size() >= 19;
  if (!reading.known) return server;
  const LocalTime local_after = session.clock.Now();
  long long offset = SecondsBetween(local_after, server);
  if (offset >= -kClockPrecisionSeconds && offset <= kClockPrecisionSeconds) offset = 0;
  reading.offset_seconds = offset;
  reading.local_at = local_after;
  reading.read_at = std::chrono::steady_clock::now();
  return server;
}

}  // namespace

std::string ServerDate(Session& session, int days) {
  return DateText(AddDays(ServerNow(session), days));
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
