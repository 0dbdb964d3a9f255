/*
 * Formats, parses and shifts local times held as plain calendar fields. Two kinds of arithmetic
 * live here: UnixSeconds and IsoTimeText go through mktime and so depend on the machine's time
 * zone, while the day and second functions count on the calendar alone, where a day has 86400
 * seconds. A result of one kind should not be mixed with the other, since they differ by the
 * zone's offset.
 */
#include "core/clock.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace halhq {

// Zero padding makes these texts sort in date order for years 0 to 9999.
std::string DateText(const LocalTime& t) {
  return fmt::format("{:04d}/{:02d}/{:02d}", t.year, t.month, t.day);
}

std::string TimeText(const LocalTime& t) {
  return fmt::format("{:02d}:{:02d}:{:02d}", t.hour, t.minute, t.second);
}

namespace {

// `t` as the C library's broken-down local time, normalised by mktime (which
// also finds whether summer time applies at that date); *seconds is the
// Unix time, -1 when the time cannot be represented.
std::tm NormalisedTm(const LocalTime& t, long long* seconds) {
  std::tm tm = {};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // A negative value makes mktime work out summer time itself; the zero left by the initialiser
  // would declare standard time.
  tm.tm_isdst = -1;
  *seconds = static_cast<long long>(std::mktime(&tm));
  return tm;
}

}  // namespace

long long UnixSeconds(const LocalTime& t) {
  long long seconds = 0;
  NormalisedTm(t, &seconds);
  return seconds;
}

std::string IsoTimeText(const LocalTime& t) {
  long long seconds = 0;
  const std::tm tm = NormalisedTm(t, &seconds);
  // When mktime gives -1 the offset counts as zero and the text ends in "+00:00".
  const long offset = seconds != -1 ? tm.tm_gmtoff : 0;
  const char sign = offset < 0 ? '-' : '+';
  // The sign is taken off before dividing, so both parts print as positive numbers: an offset of
  // -12600 seconds gives 210 minutes, written "-03:30".
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  return fmt::format("{:04d}-{:02d}-{:02d}T{}{}{:02d}:{:02d}", t.year, t.month, t.day, TimeText(t),
                     sign, minutes / 60, minutes % 60);
}

LocalTime AddDays(const LocalTime& t, int days) {
  using namespace std::chrono;
  // Counting in whole days carries over month and year ends: 2024/02/28 plus 2 days is 2024/03/01.
  sys_days d = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
  year_month_day moved{d + std::chrono::days{days}};
  LocalTime r = t;
  r.year = static_cast<int>(moved.year());
  r.month = static_cast<int>(static_cast<unsigned>(moved.month()));
  r.day = static_cast<int>(static_cast<unsigned>(moved.day()));
  return r;
}

namespace {

long long SecondsOf(const LocalTime& t) {
  using namespace std::chrono;
  const sys_days d = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                                    day{static_cast<unsigned>(t.day)}};
  // Days since 1970/01/01 become seconds, so 1970/01/02 01:00:00 gives 90000; earlier dates are
  // negative.
  return static_cast<long long>(d.time_since_epoch().count()) * 86400 + t.hour * 3600LL +
         t.minute * 60LL + t.second;
}

}  // namespace

long long SecondsBetween(const LocalTime& from, const LocalTime& to) {
  return SecondsOf(to) - SecondsOf(from);
}

LocalTime AddSeconds(const LocalTime& t, long long seconds) {
  using namespace std::chrono;
  const long long total = SecondsOf(t) + seconds;
  long long days = total / 86400;
  long long rest = total % 86400;
  // Division rounds toward zero, so a time before 1970 can leave a negative rest. One second
  // before 1970/01/01 00:00:00 gives days 0 and rest -1, corrected to day -1 and 86399, which is
  // 1969/12/31 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  return LocalTime{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                   static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(rest / 3600),
                   static_cast<int>(rest % 3600 / 60), static_cast<int>(rest % 60)};
}

bool ParseDateTime(const std::string& text, LocalTime* out) {
  LocalTime t;
  char s1 = 0, s2 = 0;
  int n = 0;
  // %n stores how many characters were read but is not counted in the result, hence 5. One-digit
  // months and days pass too.
  if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%n", &t.year, &s1, &t.month, &s2,
                  &t.day, &n) != 5) {
    return false;
  }
  if (s1 != s2 || (s1 != '/' && s1 != '-')) return false;
  using namespace std::chrono;
  // The calendar check turns down dates such as 2025/02/29.
  if (!year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                      day{static_cast<unsigned>(t.day)}}
           .ok()) {
    return false;
  }
  const char* rest = text.c_str() + n;
  if (*rest == ' ' || *rest == 'T') {
    // The count of fields read is not needed: parts that are absent keep their zero, so
    // "2025-03-02 08:04" gives 08:04:00.
    std::sscanf(rest + 1, "%2d:%2d:%2d", &t.hour, &t.minute, &t.second);
  }
  *out = t;
  return true;
}

LocalTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The C library counts years from 1900 and months from 0.
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                   tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

}  // namespace halhq
