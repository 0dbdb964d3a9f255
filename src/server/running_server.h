// Which server runs in a program folder. The running server keeps the lock
// file halHQServer.lock of its program folder (app/single_instance.h) and
// writes into it who it is:
//
//   12345
//   started 2026/12/16 19:00:00
//   program /opt/halhq/bin/halHQServer
//   config /etc/halcyon/MSHelp16.cnf
//
// The status tool reads it without touching the lock: the server counts as
// running while the process of that pid runs the program named there.
#ifndef HALHQ_SERVER_RUNNING_SERVER_H_
#define HALHQ_SERVER_RUNNING_SERVER_H_

#include <optional>
#include <string>

namespace halhq {

inline constexpr const char* kLockFileName = "halHQServer.lock";

struct RunningServer {
  long long pid = 0;
  std::string started;  // "yyyy/mm/dd hh:mm:ss", local time
  std::string program;  // the program file
  std::string config;   // the configuration file it read
};

// The program file process `pid` runs (from /proc); "" when it cannot be
// read. A program file replaced on disk since its start still gives its path.
std::string ProgramOfProcess(long long pid);

// The lock file's text for `server` (blank values left out).
std::string LockFileText(const RunningServer& server);

// What a lock file's text says; pid 0 when it says nothing.
RunningServer ParseLockFileText(const std::string& text);

// The server of `lock_file` when its process still runs the recorded program
// (readable /proc); nothing when the file is missing, empty or left by a
// process that has ended.
std::optional<RunningServer> FindRunningServer(const std::string& lock_file);

// "pid 12345, started 2026/12/16 19:00:00, configuration /etc/halcyon/MSHelp16.cnf".
std::string DescribeServer(const RunningServer& server);

}  // namespace halhq

#endif  // HALHQ_SERVER_RUNNING_SERVER_H_
