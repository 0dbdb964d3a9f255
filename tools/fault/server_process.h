// The server program run as a child process, its standard output and error
// appended to a log file, so a test can stop it as an operator does (SIGTERM)
// or end it as a power cut does (SIGKILL).
//
//   ServerProcess server("build/src/app/halHQServer",
//                        {"--headless", "--config", cnf, "--home", home}, "run/server.log");
//   ...
//   server.Kill();         // SIGKILL, then reaped
//   int status = server.Stop();   // SIGTERM, then its exit status
#ifndef HALHQ_TOOLS_FAULT_SERVER_PROCESS_H_
#define HALHQ_TOOLS_FAULT_SERVER_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

namespace halhq::fault {

class ServerProcess {
 public:
  // Starts `program` with `args`. Throws std::runtime_error when it cannot
  // be started (fork or the log file fails; a program that cannot be run
  // ends at once with status 127).
  ServerProcess(const std::string& program, const std::vector<std::string>& args,
                const std::string& log_path);
  // Kills a process still running.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  pid_t pid() const { return pid_; }
  // False once the process has ended (and been reaped).
  bool Running();
  // SIGKILL and reap.
  void Kill();
  // SIGTERM; waits up to `seconds` for the end, then kills. The exit status
  // (128 + signal when a signal ended it).
  int Stop(int seconds = 60);

 private:
  int Reap(bool wait);

  pid_t pid_ = -1;
  int status_ = -1;
};

}  // namespace halhq::fault

#endif  // HALHQ_TOOLS_FAULT_SERVER_PROCESS_H_
