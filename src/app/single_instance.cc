#include "app/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace halhq::app {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);
constexpr auto kKillWait = std::chrono::seconds(5);

// Process descriptors through syscall(): the C library's <sys/pidfd.h>
// (glibc 2.36) declares its wrappers without C linkage.
int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
bool PidfdSignal(int pidfd, int sig) {
  return syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0) == 0;
}

std::string ProcEntry(pid_t pid) { return "/proc/" + std::to_string(pid); }

// True when `pid` runs the program file this process runs: the same file, or
// the file that stood at this program's path until it was replaced on disk
// (an upgrade while the older server ran).
bool RunsThisProgram(pid_t pid) {
  const std::string exe = ProcEntry(pid) + "/exe";
  struct stat mine, theirs;
  if (stat("/proc/self/exe", &mine) != 0 || stat(exe.c_str(), &theirs) != 0) return false;
  if (mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino) return true;
  std::error_code ec;
  const std::string path = std::filesystem::read_symlink(exe, ec).string();
  return !ec && path == ProgramOfProcess(getpid()) + " (deleted)";
}

// True when both the real and the effective user of `pid` are this process's
// effective user. Read from the process's status: the owner of /proc/<pid>
// reads as root for a process that changed its user.
bool OfThisUser(pid_t pid) {
  std::ifstream status(ProcEntry(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Uid:", 0) != 0) continue;
    unsigned long real = 0, effective = 0;
    if (std::sscanf(line.c_str(), "Uid: %lu %lu", &real, &effective) != 2) return false;
    return real == geteuid() && effective == geteuid();
  }
  return false;
}

// The process found holding the lock. Its signals go through a process
// descriptor opened now, so they reach this very process or none: once it
// has ended, a process that took its pid is never signalled. Without process
// descriptors (an older kernel) the pid itself is signalled, right after the
// checks.
class Holder {
 public:
  explicit Holder(pid_t pid) : pid_(pid), pidfd_(pid > 0 ? PidfdOpen(pid) : -1) {
    use_pid_ = !pidfd_ && (errno == ENOSYS || errno == EPERM);
  }

  pid_t pid() const { return pid_; }

  // True while the process holds the lock of `lock_fd` and runs this program
  // as this user. The checks read /proc by pid; the process is then found
  // alive through its descriptor, so they were made of it and not of a
  // process that took its pid in between.
  bool IsOlderInstance(int lock_fd) const {
    return pid_ > 0 && pid_ != getpid() && LockHolder(lock_fd) == pid_ && RunsThisProgram(pid_) &&
           OfThisUser(pid_) && Signal(0);
  }

  bool Signal(int sig) const {
    if (pidfd_) return PidfdSignal(pidfd_.get(), sig);
    return use_pid_ && kill(pid_, sig) == 0;
  }

 private:
  pid_t pid_;
  FileHandle pidfd_;
  bool use_pid_ = false;
};

std::string NotOurs(const std::string& path, pid_t holder) {
  return "The lock file " + path + " is held by another process (" +
         (holder > 0 ? "pid " + std::to_string(holder) : std::string("pid unknown")) +
         ") that is not this program of this user; it was left running.";
}

}  // namespace

bool InstanceLock::TryLock() {
  struct flock whole = {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(file_.get(), F_SETLK, &whole) == 0;
}

bool InstanceLock::WaitForLock(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!TryLock()) {
    // The deadline is tested after a failed try, so even a limit of zero tries the lock once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// Held: the file becomes 0600 (one made by an older version may be 0644) and
// says who holds it.
void InstanceLock::TakeFile() {
  struct stat st;
  if (fstat(file_.get(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 07777) != 0600) {
    fchmod(file_.get(), 0600);
  }
  RunningServer me = me_;
  me.pid = getpid();
  if (ftruncate(file_.get(), 0) == 0 && lseek(file_.get(), 0, SEEK_SET) == 0) {
    WriteAll(file_.get(), LockFileText(me));
  }
}

bool InstanceLock::Acquire(const std::string& path, std::string* message,
                           std::chrono::milliseconds grace) {
  message->clear();
  std::string error;
  file_ = OpenOwnFile(path, OwnFileUse::kReadWrite, 0600, &error);
  if (!file_) {
    *message = "The instance lock is not taken: " + error;
    return false;
  }
  if (TryLock()) {
    TakeFile();
    return true;
  }
  const Holder older(LockHolder(file_.get()));
  if (!older.IsOlderInstance(file_.get())) {
    if (TryLock()) {  // the holder ended just now
      TakeFile();
      return true;
    }
    *message = NotOurs(path, older.pid());
    return false;
  }
  const std::string pid_text = "pid " + std::to_string(older.pid());
  if (tell_)
    tell_("Ending the running server (" + DescribeServer(HolderOfFile(file_.get(), older.pid())) +
          ")");
  older.Signal(SIGTERM);
  if (!WaitForLock(grace)) {
    if (!older.IsOlderInstance(file_.get())) {
      if (!TryLock()) {
        *message = "The running instance (" + pid_text + ") was asked to stop, and the lock file " +
                   path +
                   " is no longer held by it as this program of this user: "
                   "nothing was killed.";
        return false;
      }
    } else {
      older.Signal(SIGKILL);
      if (!WaitForLock(kKillWait)) {
        *message = "The running instance (" + pid_text + ") could not be ended.";
        return false;
      }
    }
  }
  TakeFile();
  *message = "Ended the running instance (" + pid_text + ").";
  return true;
}

}  // namespace halhq::app
