/*
 * Starts a child process with its output sent to a log, and follows it until its exit status is
 * collected. pid_ carries the state: positive while the child is unreaped, -1 once Reap has stored
 * the result in status_. Kill and Stop signal only while pid_ is set, so a reused process number
 * is not hit.
 */
#include "tools/fault/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace halhq::fault {

ServerProcess::ServerProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& log_path) {
  const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) throw std::runtime_error("cannot open the log file " + log_path);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    _exit(127);
  }
  close(log);
  if (pid_ < 0) throw std::runtime_error("cannot start " + program);
}

ServerProcess::~ServerProcess() {
  if (Running()) Kill();
}

int ServerProcess::Reap(bool wait) {
  if (pid_ < 0) return status_;
  int raw = 0;
  const pid_t done = waitpid(pid_, &raw, wait ? 0 : WNOHANG);
  if (done == pid_) {
    // A child ended by SIGKILL, signal 9, reports 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    pid_ = -1;
  }
  return status_;
}

bool ServerProcess::Running() {
  Reap(false);
  return pid_ > 0;
}

void ServerProcess::Kill() {
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  Reap(true);
}

int ServerProcess::Stop(int seconds) {
  if (pid_ < 0) return status_;
  kill(pid_, SIGTERM);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (Running() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (Running()) Kill();
  return status_;
}

}  // namespace halhq::fault
