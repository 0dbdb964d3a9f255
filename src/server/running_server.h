// Which server runs in a program folder. The running server keeps the lock
// file halHQServer.lock of its program folder (app/single_instance.h) and
// writes into it who it is:
//
//   12345
//   started 2026/12/16 19:00:00
//   program /opt/halhq/bin/halHQServer
//   config /etc/halcyon/MSHelp16.cnf
//
// The server that runs is the process the kernel names as the lock's holder
// (an fcntl write lock on the whole file); the text only describes it, and
// only when it names that very process. The status tool asks the kernel
// without touching the lock, so a lock file that names some other process
// (left behind, or written by anyone) never makes a server "run".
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

// The process that holds a write lock on the file of `fd`: 0 when none does,
// -1 when the kernel names none (a lock of another kind, or a holder in
// another pid namespace). The caller's own lock counts: a server finds
// itself.
long long LockHolder(int fd);

// What the lock file of `fd` says of `holder` when its text names that pid;
// else a RunningServer of that pid alone.
RunningServer HolderOfFile(int fd, long long holder);

// The server holding the lock of `lock_file`, as above; nothing when the file
// is missing or cannot be opened (a symbolic link is not followed) or no
// process holds its lock.
std::optional<RunningServer> FindRunningServer(const std::string& lock_file);

// "pid 12345, started 2026/12/16 19:00:00, configuration
// /etc/halcyon/MSHelp16.cnf".
std::string DescribeServer(const RunningServer& server);

}  // namespace halhq

#endif  // HALHQ_SERVER_RUNNING_SERVER_H_
