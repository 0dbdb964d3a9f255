#include "server/running_server.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "core/own_file.h"
#include "core/sql_text.h"

namespace halhq {
namespace {

// The key must open the line and be followed by a space: "started 2026/12/16" gives "2026/12/16"
// for "started". A line of another key gives "".
std::string After(const std::string& line, const std::string& key) {
  return line.rfind(key + " ", 0) == 0 ? line.substr(key.size() + 1) : "";
}

}  // namespace

// A program file replaced on disk after the start reads "<path> (deleted)".
std::string ProgramOfProcess(long long pid) {
  std::error_code ec;
  std::string path =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
  // The link cannot be read when the process has ended or access to it is denied.
  if (ec) return "";
  const std::string deleted = " (deleted)";
  // The length test keeps the subtraction from wrapping below zero. Without the cut, a server
  // whose file was replaced would no longer match its recorded program.
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
    path.resize(path.size() - deleted.size());
  }
  return path;
}

std::string LockFileText(const RunningServer& s) {
  std::string text = std::to_string(s.pid) + "\n";
  if (!s.started.empty()) text += "started " + s.started + "\n";
  if (!s.program.empty()) text += "program " + s.program + "\n";
  if (!s.config.empty()) text += "config " + s.config + "\n";
  return text;
}

RunningServer ParseLockFileText(const std::string& text) {
  RunningServer s;
  std::istringstream in(text);
  std::string line;
  if (std::getline(in, line)) {
    try {
      // stoll throws on text without a leading number and on one too large; both give pid 0.
      s.pid = std::stoll(line);
    } catch (const std::exception&) {
      s.pid = 0;
    }
  }
  while (std::getline(in, line)) {
    // Unknown keys are ignored, and a repeated key keeps its last value that is not empty.
    if (std::string v = After(line, "started"); !v.empty()) s.started = v;
    if (std::string v = After(line, "program"); !v.empty()) s.program = v;
    if (std::string v = After(line, "config"); !v.empty()) s.config = v;
  }
  return s;
}

long long LockHolder(int fd) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  // Asked as an open file description's lock, which a record lock held by
  // this very process also stands in the way of: the running server finds
  // itself too (its monitoring endpoint reports it), where F_GETLK would
  // overlook the caller's own lock.
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return -1;
  if (probe.l_type == F_UNLCK) return 0;
  return probe.l_pid > 0 ? probe.l_pid : -1;
}

RunningServer HolderOfFile(int fd, long long holder) {
  char text[4096] = {};
  ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
  RunningServer s = ParseLockFileText(n > 0 ? std::string(text, static_cast<size_t>(n)) : "");
  if (s.pid != holder) s = RunningServer{};
  s.pid = holder;
  return s;
}

std::optional<RunningServer> FindRunningServer(const std::string& lock_file) {
  std::string error;
  const FileHandle file = OpenOwnFile(lock_file, OwnFileUse::kRead, 0, &error);
  if (!file) return std::nullopt;
  const long long holder = LockHolder(file.get());
  if (holder <= 0) return std::nullopt;
  return HolderOfFile(file.get(), holder);
}

std::string DescribeServer(const RunningServer& s) {
  std::string text = "pid " + std::to_string(s.pid);
  // Blank values are skipped together with their labels, so a lock file holding only a pid gives
  // just "pid 12345".
  if (!IsBlank(s.started)) text += ", started " + s.started;
  if (!IsBlank(s.config)) text += ", configuration " + s.config;
  return text;
}

}  // namespace halhq
