// Log lines for the systemd journal. When standard output is the journal's
// stream (JOURNAL_STREAM names its device and inode), each line is sent to
// the journal as one entry of its own, with its priority and the fields of
// the store and trigger it concerns, so `journalctl -p warning` and
// `journalctl STORE=store01.db` find it:
//
//   MESSAGE=  [03/02-08:04:09]  [HQ-POSCSH-003] NO DocHeader Record Found
//   PRIORITY=4  STORE=store01.db  TXTP=POSCSH  RECID=4711  SYSLOG_IDENTIFIER=halHQServer
//
// When the journal's socket is not there, or the journal refuses a line,
// the line goes to the stream instead, as "<4>  [03/02-08:04:09]  ...": the
// journal reads that prefix as the priority; the fields are lost for that
// line. No line is written twice.
#ifndef HALHQ_APP_JOURNAL_LINE_H_
#define HALHQ_APP_JOURNAL_LINE_H_

#include <ostream>
#include <string>
#include <vector>

#include "core/log_entry.h"

namespace halhq::app {

inline constexpr const char* kJournalIdentifier = "halHQServer";
// Where the journal takes entries (sd_journal_send's fixed address).
inline constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

// True when `journal_stream` (the value of JOURNAL_STREAM, may be null) is
// "device:inode" of the file open on `fd`.
bool IsJournalStream(int fd, const char* journal_stream);

// The journal fields of `entry`: MESSAGE, PRIORITY, SYSLOG_IDENTIFIER, and
// STORE, TXTP, RECID where the line concerns one.
std::vector<std::string> JournalFields(const LogEntry& entry);

// "<N>" + the line, N its priority. The line holds no line break (its text
// is escaped, core/log.h), so the stream makes it one entry.
std::string PrefixedLine(const LogEntry& entry);

// Sends entries to the journal; `fallback` (the journal's stream, standard
// output) takes the prefixed lines when `socket` is missing at construction
// (the journal would drop them without a word) or the journal refuses one.
// `fallback` must outlive the writer.
class JournalWriter {
 public:
  explicit JournalWriter(std::ostream& fallback, const std::string& socket = kJournalSocket);
  void Write(const LogEntry& entry);

 private:
  std::ostream& fallback_;
  bool socket_there_;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_JOURNAL_LINE_H_
