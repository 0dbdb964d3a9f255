#include "app/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace halhq::app {
namespace {

namespace fs = std::filesystem;

constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr auto kKillWait = std::chrono::seconds(5);

// The pid written in the lock file; 0 when there is none.
pid_t ReadPid(int fd) {
  char text[32] = {};
  ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return pid > 0 && end != text ? static_cast<pid_t>(pid) : 0;
}

// The program file a process runs. A program file replaced on disk after the
// process started reads "<path> (deleted)"; the path is what counts.
std::string ProgramOf(const std::string& proc_entry) {
  std::error_code ec;
  std::string path = fs::read_symlink(proc_entry + "/exe", ec).string();
  if (ec) return "";
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() &&
      path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
    path.resize(path.size() - deleted.size());
  }
  return path;
}

bool SameProgramSameUser(pid_t pid) {
  const std::string entry = "/proc/" + std::to_string(pid);
  std::string mine = ProgramOf("/proc/self");
  if (mine.empty() || ProgramOf(entry) != mine) return false;
  struct stat st;
  return stat(entry.c_str(), &st) == 0 && st.st_uid == geteuid();
}

}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool InstanceLock::TryLock() { return flock(fd_, LOCK_EX | LOCK_NB) == 0; }

bool InstanceLock::WaitForLock(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!TryLock()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

void InstanceLock::WritePid() {
  std::string text = std::to_string(getpid()) + "\n";
  if (ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] ssize_t n = pwrite(fd_, text.data(), text.size(), 0);
  }
}

bool InstanceLock::Acquire(const std::string& path, std::string* message,
                           std::chrono::milliseconds grace) {
  message->clear();
  if (fd_ >= 0) close(fd_);
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    *message = "Cannot open the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (TryLock()) {
    WritePid();
    return true;
  }
  pid_t older = ReadPid(fd_);
  if (older <= 0 || older == getpid() || !SameProgramSameUser(older)) {
    *message = "The lock file " + path + " is held by another process (" +
               (older > 0 ? "pid " + std::to_string(older) : std::string("pid unknown")) +
               ") that is not this program of this user; it was left running.";
    return false;
  }
  kill(older, SIGTERM);
  if (!WaitForLock(grace)) {
    kill(older, SIGKILL);
    if (!WaitForLock(kKillWait)) {
      *message = "The running instance (pid " + std::to_string(older) + ") could not be ended.";
      return false;
    }
  }
  WritePid();
  *message = "Ended the running instance (pid " + std::to_string(older) + ").";
  return true;
}

}  // namespace halhq::app
