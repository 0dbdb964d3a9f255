// Keeps the lines of a store that had nothing to claim out of the log file
// and the journal (core/log_entry.h). A store's lines marked `hold` wait
// here; the first of its lines that is not held passes them on, in order,
// before itself; its `idle` lines drop them. A line of another store or of
// none passes the held lines on first, so nothing undecided is lost.
//
//   lines.Pass(entry, [&](const LogEntry& e) { out << e.line << "\n"; });
#ifndef HALHQ_APP_IDLE_STORE_LINES_H_
#define HALHQ_APP_IDLE_STORE_LINES_H_

#include <functional>
#include <string>
#include <vector>

#include "core/log_entry.h"

namespace halhq::app {

class IdleStoreLines {
 public:
  using Writer = std::function<void(const LogEntry&)>;

  // Writes `entry` through `write` now, later or never, as above.
  void Pass(const LogEntry& entry, const Writer& write);
  // Writes the lines still held (at the end of the run).
  void Flush(const Writer& write);

 private:
  std::string store_;  // the store of held_
  std::vector<LogEntry> held_;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_IDLE_STORE_LINES_H_
