#include "core/clock.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace halhq {

std::string DateText(const LocalTime& t) {
  return fmt::format("{:04d}/{:02d}/{:02d}", t.year, t.month, t.day);
}

std::string TimeText(const LocalTime& t) {
  return fmt::format("{:02d}:{:02d}:{:02d}", t.hour, t.minute, t.second);
}

LocalTime AddDays(const LocalTime& t, int days) {
  using namespace std::chrono;
  sys_days d = year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                              day{static_cast<unsigned>(t.day)}};
  year_month_day moved{d + std::chrono::days{days}};
  LocalTime r = t;
  r.year = static_cast<int>(moved.year());
  r.month = static_cast<int>(static_cast<unsigned>(moved.month()));
  r.day = static_cast<int>(static_cast<unsigned>(moved.day()));
  return r;
}

bool ParseDateTime(const std::string& text, LocalTime* out) {
  LocalTime t;
  char s1 = 0, s2 = 0;
  int n = 0;
  if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%n", &t.year, &s1, &t.month, &s2,
                  &t.day, &n) != 5) {
    return false;
  }
  if (s1 != s2 || (s1 != '/' && s1 != '-')) return false;
  using namespace std::chrono;
  if (!year_month_day{year{t.year}, month{static_cast<unsigned>(t.month)},
                      day{static_cast<unsigned>(t.day)}}
           .ok()) {
    return false;
  }
  const char* rest = text.c_str() + n;
  if (*rest == ' ' || *rest == 'T') {
    std::sscanf(rest + 1, "%2d:%2d:%2d", &t.hour, &t.minute, &t.second);
  }
  *out = t;
  return true;
}

LocalTime SystemClock::Now() const {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                   tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

}  // namespace halhq
