/*
 * Takes an flock on the lock file and, if it is held, reads the holder from the file, checks that
 * it may be ended, signals it and waits for the lock. The lock itself decides who runs; the text
 * in the file just names the holder. The lock lasts as long as fd_ stays open, so the InstanceLock
 * object must live as long as the server.
 */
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

// What the lock file says of its holder.
RunningServer ReadHolder(int fd) {
  char text[4096] = {};
  // Reading one byte less than the buffer keeps the text zero-terminated. An empty or failed read
  // is parsed as empty text.
  ssize_t n = pread(fd, text, sizeof(text) - 1, 0);
  return ParseLockFileText(n > 0 ? std::string(text, static_cast<size_t>(n)) : "");
}

bool SameProgramSameUser(pid_t pid) {
  const std::string entry = "/proc/" + std::to_string(pid);
  std::string mine = ProgramOfProcess(getpid());
  // If this process's own program cannot be determined, nothing counts as a match, so no process
  // is signalled on a guess.
  if (mine.empty() || ProgramOfProcess(pid) != mine) return false;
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
    // The deadline is tested after a failed try, so even a limit of zero tries the lock once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

void InstanceLock::WritePid() {
  RunningServer me = me_;
  me.pid = getpid();
  std::string text = LockFileText(me);
  // The old text is cut off first, or a shorter new text would leave the end of the previous
  // holder's behind.
  if (ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] ssize_t n = pwrite(fd_, text.data(), text.size(), 0);
  }
}

bool InstanceLock::Acquire(const std::string& path, std::string* message,
                           std::chrono::milliseconds grace) {
  message->clear();
  if (fd_ >= 0) close(fd_);
  // The file is not truncated on opening, because the holder's description must still be readable.
  // O_CLOEXEC keeps a program started by this one from inheriting the descriptor and holding the
  // lock on.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    *message = "Cannot open the lock file " + path + ": " + std::strerror(errno);
    return false;
  }
  if (TryLock()) {
    WritePid();
    return true;
  }
  const RunningServer holder = ReadHolder(fd_);
  const pid_t older = static_cast<pid_t>(holder.pid);
  if (older <= 0 || older == getpid() || !SameProgramSameUser(older)) {
    *message = "The lock file " + path + " is held by another process (" +
               (older > 0 ? "pid " + std::to_string(older) : std::string("pid unknown")) +
               ") that is not this program of this user; it was left running.";
    return false;
  }
  if (tell_) tell_("Ending the running server (" + DescribeServer(holder) + ")");
  kill(older, SIGTERM);
  if (!WaitForLock(grace)) {
    // With the default grace of 10 seconds and kKillWait of 5, a takeover gives up after about 15
    // seconds.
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
