// One server per program folder: a newer instance ends the older one that
// holds the lock, when it is this program of this user, and leaves every
// other process alone, whatever pid the lock file names.
#include "app/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace halhq::app {
namespace {

using namespace std::chrono_literals;
using halhq::testing::ReadFile;
using halhq::testing::TempDir;

char kSleep[] = "/bin/sleep";
char kSleepName[] = "sleep";
char kSleepTime[] = "30";

void ExecSleep() {
  char* argv[] = {kSleepName, kSleepTime, nullptr};
  execv(kSleep, argv);
  _exit(127);
}

extern "C" void BecomeSleepOnStop(int) { ExecSleep(); }

// How a child process that plays a server behaves.
struct Holder {
  bool lock = true;         // holds the write lock on the lock file
  pid_t named = 0;          // the pid it writes into the file; 0: its own
  bool exec_sleep = false;  // runs /bin/sleep (another program) once ready
  enum { kDies, kIgnores, kBecomesSleep } on_stop = kDies;  // at SIGTERM
  uid_t user = 0;  // when not 0, it changes to this user once locked
};

// Until `pid` runs /bin/sleep.
void WaitForSleep(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    std::error_code ec;
    std::string exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
    if (exe.find("sleep") != std::string::npos) return;
    std::this_thread::sleep_for(50ms);
  }
}

// A child process of this test program as `h` says. The lock file's
// descriptor (and so its record lock) stays open across an exec.
pid_t StartHolder(const std::string& path, const Holder& h) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (h.lock && fcntl(fd, F_SETLKW, &whole) != 0) _exit(126);
    std::string text = std::to_string(h.named != 0 ? h.named : getpid()) + "\n";
    [[maybe_unused]] ssize_t n = pwrite(fd, text.data(), text.size(), 0);
    if (h.on_stop == Holder::kIgnores) signal(SIGTERM, SIG_IGN);
    if (h.on_stop == Holder::kBecomesSleep) signal(SIGTERM, BecomeSleepOnStop);
    if (h.user != 0 && setresuid(h.user, h.user, h.user) != 0) _exit(125);
    n = write(ready[1], "x", 1);
    close(ready[1]);
    if (h.exec_sleep) ExecSleep();
    for (;;) pause();
  }
  close(ready[1]);
  char c;
  [[maybe_unused]] ssize_t n = read(ready[0], &c, 1);
  close(ready[0]);
  if (h.exec_sleep) WaitForSleep(pid);
  return pid;
}

// A /bin/sleep child of this test's user that knows nothing of the lock.
pid_t StartSleep() {
  pid_t pid = fork();
  if (pid == 0) ExecSleep();
  WaitForSleep(pid);
  return pid;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

void EndChild(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The signal that ended child `pid` (waited for); 0 when it exited.
int EndingSignal(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

int Mode(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class InstanceLockTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File(kLockFileName); }
  std::string OwnPid() const { return std::to_string(getpid()) + "\n"; }
  std::string Ended(pid_t pid) const {
    return "Ended the running instance (pid " + std::to_string(pid) + ").";
  }
  std::string LeftAlone(pid_t pid) const {
    return "The lock file " + Path() + " is held by another process (pid " + std::to_string(pid) +
           ") that is not this program of this user; it was left running.";
  }

  TempDir dir;
  std::string message;
};

TEST_F(InstanceLockTest, FreeLockIsTakenWithThePidInAPrivateFile) {
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire(Path(), &message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(ReadFile(Path()), OwnPid());
  EXPECT_EQ(Mode(Path()), 0600);
}

// A lock file made by an older version (0644) and left by a server that ended.
TEST_F(InstanceLockTest, AnOlderLockFileIsTakenAndMadePrivate) {
  std::ofstream(Path()) << "99999999\nstarted 2026/12/16 07:00:00\n";
  ASSERT_EQ(chmod(Path().c_str(), 0644), 0);
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire(Path(), &message));
  EXPECT_EQ(ReadFile(Path()), OwnPid());
  EXPECT_EQ(Mode(Path()), 0600);
}

TEST_F(InstanceLockTest, OlderInstanceOfThisProgramIsEndedAndReplaced) {
  pid_t older = StartHolder(Path(), {});
  ASSERT_GT(older, 0);
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire(Path(), &message, 5s));
  EXPECT_EQ(message, Ended(older));
  EXPECT_EQ(EndingSignal(older), SIGTERM);
  EXPECT_EQ(ReadFile(Path()), OwnPid());
}

TEST_F(InstanceLockTest, OlderInstanceThatIgnoresTheStopIsKilled) {
  pid_t older = StartHolder(Path(), {.on_stop = Holder::kIgnores});
  ASSERT_GT(older, 0);
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire(Path(), &message, 500ms));
  EXPECT_EQ(message, Ended(older));
  EXPECT_EQ(EndingSignal(older), SIGKILL);
}

// It is checked again before the kill: the holder no longer runs this
// program when the grace is over, so it is not killed.
TEST_F(InstanceLockTest, HolderThatIsNoLongerThisProgramIsNotKilled) {
  pid_t older = StartHolder(Path(), {.on_stop = Holder::kBecomesSleep});
  ASSERT_GT(older, 0);
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(Path(), &message, 1s));
  EXPECT_EQ(message, "The running instance (pid " + std::to_string(older) +
                         ") was asked to stop, and the lock file " + Path() +
                         " is no longer held by it as this program of this user: nothing was "
                         "killed.");
  EXPECT_TRUE(Alive(older));
  EndChild(older);
}

// The file names another process of this program and user; the lock tells
// which process holds it, and only that one is ended.
TEST_F(InstanceLockTest, ThePidInTheFileDoesNotChooseWhoIsEnded) {
  pid_t bystander = StartHolder(dir.File("other.lock"), {});
  ASSERT_GT(bystander, 0);
  pid_t older = StartHolder(Path(), {.named = bystander});
  ASSERT_GT(older, 0);
  InstanceLock lock;
  std::vector<std::string> told;
  lock.TellBeforeEnding([&](const std::string& text) { told.push_back(text); });
  ASSERT_TRUE(lock.Acquire(Path(), &message, 5s));
  EXPECT_EQ(message, Ended(older));
  EXPECT_EQ(told, std::vector<std::string>{"Ending the running server (pid " +
                                           std::to_string(older) + ")"});
  EXPECT_EQ(EndingSignal(older), SIGTERM);
  EXPECT_TRUE(Alive(bystander));
  EndChild(bystander);
}

// A newer server says which server it is about to end, and writes who it is.
TEST_F(InstanceLockTest, TellsWhatItEndsAndDescribesItself) {
  pid_t older = StartHolder(Path(), {});
  ASSERT_GT(older, 0);
  {
    std::ofstream more(Path(), std::ios::app);
    more << "started 2026/12/16 07:00:00\nconfig /etc/halcyon/MSHelp16.cnf\n";
  }
  InstanceLock lock;
  std::vector<std::string> told;
  lock.TellBeforeEnding([&](const std::string& text) {
    told.push_back(text);
    EXPECT_TRUE(Alive(older));  // told before it is ended
  });
  RunningServer me{0, "2026/12/16 08:00:00", "/opt/halhq/bin/halHQServer", "/srv/other.cnf"};
  lock.Describe(me);
  ASSERT_TRUE(lock.Acquire(Path(), &message, 5s));
  EXPECT_EQ(told,
            std::vector<std::string>{"Ending the running server (pid " + std::to_string(older) +
                                     ", started 2026/12/16 07:00:00, configuration "
                                     "/etc/halcyon/MSHelp16.cnf)"});
  waitpid(older, nullptr, 0);
  me.pid = getpid();
  EXPECT_EQ(ReadFile(Path()), LockFileText(me));
  EXPECT_EQ(ReadFile(Path()), OwnPid() +
                                  "started 2026/12/16 08:00:00\nprogram "
                                  "/opt/halhq/bin/halHQServer\nconfig /srv/other.cnf\n");
}

TEST_F(InstanceLockTest, LockOfAnotherProgramIsLeftAlone) {
  pid_t other = StartHolder(Path(), {.exec_sleep = true});
  ASSERT_GT(other, 0);
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(Path(), &message, 1s));
  EXPECT_EQ(message, LeftAlone(other));
  EXPECT_TRUE(Alive(other));
  EndChild(other);
}

// This program, run by another user. The owner of /proc/<pid> reads as root
// for a process that changed its user, so only a test run as root shows
// that the check reads the process's own users.
TEST_F(InstanceLockTest, LockOfThisProgramAsAnotherUserIsLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to start a process of another user";
  pid_t other = StartHolder(Path(), {.user = 65534});
  ASSERT_GT(other, 0);
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(Path(), &message, 1s));
  EXPECT_EQ(message, LeftAlone(other));
  EXPECT_TRUE(Alive(other));
  EndChild(other);
}

// The file names a live process of this user that holds no lock: this
// program (forked) or another one (/bin/sleep). Nobody is signalled and the
// lock is taken.
TEST_F(InstanceLockTest, PidInAFileWithoutLockEndsNobody) {
  for (bool sleep : {false, true}) {
    SCOPED_TRACE(sleep ? "/bin/sleep" : "this program");
    pid_t idle = sleep ? StartSleep() : StartHolder(Path(), {.lock = false});
    ASSERT_GT(idle, 0);
    std::ofstream(Path()) << idle << "\n";
    InstanceLock lock;
    ASSERT_TRUE(lock.Acquire(Path(), &message, 1s));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(Alive(idle));
    EXPECT_EQ(ReadFile(Path()), OwnPid());
    EndChild(idle);
  }
}

TEST_F(InstanceLockTest, ASymbolicLinkAsTheLockFileIsNotFollowed) {
  const std::string target = dir.File("elsewhere");
  std::ofstream(target) << "not the server's\n";
  ASSERT_EQ(chmod(target.c_str(), 0644), 0);
  std::filesystem::create_symlink(target, Path());
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(Path(), &message, 1s));
  EXPECT_EQ(message,
            "The instance lock is not taken: " + Path() + " is a symbolic link: not followed");
  EXPECT_EQ(ReadFile(target), "not the server's\n");
  EXPECT_EQ(Mode(target), 0644);
}

}  // namespace
}  // namespace halhq::app
