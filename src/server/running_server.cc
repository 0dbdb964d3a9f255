/*
 * Writes and reads the identity a server leaves in its lock file, and checks it against the live
 * process. LockFileText and ParseLockFileText are two halves of one format: the pid alone on the
 * first line, then "key value" lines. FindRunningServer parses the file and compares the recorded
 * program with what /proc reports for that pid.
 */
#include "server/running_server.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<RunningServer> FindRunningServer(const std::string& lock_file) {
  std::ifstream in(lock_file);
  std::ostringstream text;
  // Streaming an empty file sets the fail bit, so it ends here like a missing one.
  if (!in || !(text << in.rdbuf())) return std::nullopt;
  RunningServer s = ParseLockFileText(text.str());
  if (s.pid <= 0) return std::nullopt;
  const std::string runs = ProgramOfProcess(s.pid);
  // A pid can be reused after its process ends, so a live process is not enough: its program must
  // match the recorded one. Without a program line the pid alone decides.
  if (runs.empty() || (!s.program.empty() && runs != s.program)) return std::nullopt;
  return s;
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
