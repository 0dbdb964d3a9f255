// How far the database server's clock stands from the local Clock, as last
// read. ServerDate (core/stamps.h) keeps it so that it need not ask the
// server for every stamp: the server's date is the local time moved by the
// offset, so it turns over at the server's midnight even between two reads.
// A reading is used for at most kServerClockReadingSeconds (by the local
// clock and by the machine's steady clock) and never once the local clock
// has gone back; then the server is asked again.
#ifndef HALHQ_CORE_SERVER_CLOCK_H_
#define HALHQ_CORE_SERVER_CLOCK_H_

#include <chrono>

#include "core/clock.h"

namespace halhq {

inline constexpr long long kServerClockReadingSeconds = 60;

struct ServerClockReading {
  bool known = false;
  long long offset_seconds = 0;  // server time minus local time
  LocalTime local_at;            // the local time of the reading
  std::chrono::steady_clock::time_point read_at;

  // True while the reading may stand for the server's clock at `local_now`.
  bool FreshAt(const LocalTime& local_now) const {
    if (!known) return false;
    const long long local_age = SecondsBetween(local_at, local_now);
    const auto age = std::chrono::steady_clock::now() - read_at;
    return local_age >= 0 && local_age <= kServerClockReadingSeconds &&
           age <= std::chrono::seconds(kServerClockReadingSeconds);
  }
};

}  // namespace halhq

#endif  // HALHQ_CORE_SERVER_CLOCK_H_
