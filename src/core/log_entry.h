// What a log line carries beside its text: how much it matters and which
// store and trigger it concerns. The journal shows both (priority, STORE=,
// TXTP=, RECID=); the window and the log file show the text alone.
//
//   {"  [03/02-08:04:09]  [HQ-POSCSH-003] NO DocHeader Record Found", kWarning,
//    {store "store1.db", txtp "POSCSH", recid 4711}}
//
// A store's lines may wait for its outcome (`hold`): a store that had
// nothing to claim writes none of them to the log file and the journal
// (`idle`), while the window shows them all.
#ifndef HALHQ_CORE_LOG_ENTRY_H_
#define HALHQ_CORE_LOG_ENTRY_H_

#include <string>
#include <utility>

namespace halhq {

// Syslog's numbers: a store or the server failed; a trigger failed or an
// alert was raised; everything else.
enum class LogPriority { kErr = 3, kWarning = 4, kInfo = 6 };

// The store and trigger the lines logged now concern; blank or 0 when none.
struct LogScope {
  std::string store;  // the store's database (vcServices LocDBDBase)
  std::string txtp;
  long long recid = 0;
  // The store's outcome is not known yet: its lines wait for it.
  bool hold = false;
  // The store had nothing to claim: its held lines and this one are left out
  // of the log file and the journal.
  bool idle = false;
};

struct LogEntry {
  LogEntry(std::string line_text, LogPriority line_priority = LogPriority::kInfo,
           LogScope line_scope = {})
      : line(std::move(line_text)), priority(line_priority), scope(std::move(line_scope)) {}

  std::string line;  // the finished line, stamp included, its text escaped (core/log.h)
  LogPriority priority;
  LogScope scope;
};

}  // namespace halhq

#endif  // HALHQ_CORE_LOG_ENTRY_H_
