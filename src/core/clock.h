// The local clock of the server. Every stamp the program writes (NowTime, the
// SQLite stand-in for the database server's current_timestamp) comes through a
// Clock, so tests can stand at 00:14:59, on the first of a month or at midnight.
#ifndef HALHQ_CORE_CLOCK_H_
#define HALHQ_CORE_CLOCK_H_

#include <string>

namespace halhq {

struct LocalTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// "yyyy/mm/dd" and "hh:mm:ss" of a local time.
std::string DateText(const LocalTime& t);
std::string TimeText(const LocalTime& t);

// The Unix time of local time `t` in the machine's zone; -1 when it cannot be
// represented.
long long UnixSeconds(const LocalTime& t);

// ISO 8601 with the machine's offset from UTC at that local time:
// "2025-03-02T08:04:09+01:00".
std::string IsoTimeText(const LocalTime& t);

// The date `days` days after `t` (negative goes back), time unchanged.
LocalTime AddDays(const LocalTime& t, int days);

// Seconds from `from` to `to` (negative when `to` is earlier), and the time
// `seconds` after `t`; calendar arithmetic, no time zone.
long long SecondsBetween(const LocalTime& from, const LocalTime& to);
LocalTime AddSeconds(const LocalTime& t, long long seconds);

// Parses "yyyy/mm/dd", "yyyy-mm-dd" (an optional time part after a blank or
// 'T' is read as well). Returns false when the text is not such a date.
bool ParseDateTime(const std::string& text, LocalTime* out);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
};

// The machine's local time.
class SystemClock : public Clock {
 public:
  LocalTime Now() const override;
};

// A clock that stands still until it is set; for tests and the demo.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalTime t) : now_(t) {}
  LocalTime Now() const override { return now_; }
  void Set(LocalTime t) { now_ = t; }

 private:
  LocalTime now_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_CLOCK_H_
