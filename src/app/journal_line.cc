/*
 * Turns a log entry into journal fields and sends them as one record, falling back to a prefixed
 * stream line. JournalWriter settles once, at construction, whether the socket exists; Write then
 * picks the stream or sd_journal_sendv for each entry.
 */
#include "app/journal_line.h"

#include <sys/stat.h>
#include <sys/uio.h>
#include <systemd/sd-journal.h>

#include <filesystem>
#include <string>

namespace halhq::app {

// A device of 8 and an inode of 4711 must match "8:4711" exactly; an inherited variable thus fails
// once fd is redirected elsewhere.
bool IsJournalStream(int fd, const char* journal_stream) {
  if (journal_stream == nullptr || *journal_stream == '\0') return false;
  struct stat st = {};
  if (fstat(fd, &st) != 0) return false;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) == journal_stream;
}

std::vector<std::string> JournalFields(const LogEntry& entry) {
  std::vector<std::string> fields = {
      "MESSAGE=" + entry.line,
      "PRIORITY=" + std::to_string(static_cast<int>(entry.priority)),
      std::string("SYSLOG_IDENTIFIER=") + kJournalIdentifier};
  if (!entry.scope.store.empty()) fields.push_back("STORE=" + entry.scope.store);
  if (!entry.scope.txtp.empty()) fields.push_back("TXTP=" + entry.scope.txtp);
  if (entry.scope.recid != 0) fields.push_back("RECID=" + std::to_string(entry.scope.recid));
  return fields;
}

std::string PrefixedLine(const LogEntry& entry) {
  return "<" + std::to_string(static_cast<int>(entry.priority)) + ">" + entry.line;
}

JournalWriter::JournalWriter(std::ostream& fallback, const std::string& socket)
    : fallback_(fallback) {
  // With ec, a failed lookup reads as a missing socket instead of throwing.
  std::error_code ec;
  socket_there_ = std::filesystem::exists(socket, ec);
}

void JournalWriter::Write(const LogEntry& entry) {
  if (!socket_there_) {
    fallback_ << PrefixedLine(entry) << std::endl;
    return;
  }
  const std::vector<std::string> fields = JournalFields(entry);
  // The parts only point into fields, which must stay alive and unchanged until the send returns.
  std::vector<iovec> parts;
  parts.reserve(fields.size());
  for (const std::string& field : fields) {
    parts.push_back({const_cast<char*>(field.data()), field.size()});
  }
  if (sd_journal_sendv(parts.data(), static_cast<int>(parts.size())) >= 0) return;
  fallback_ << PrefixedLine(entry) << std::endl;
}

}  // namespace halhq::app
