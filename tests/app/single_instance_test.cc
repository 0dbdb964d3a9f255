// One server per program folder: a newer instance ends an older one of the
// same program and user, and leaves every other process alone.
#include "app/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <thread>

#include "support/temp_dir.h"

namespace halhq::app {
namespace {

using namespace std::chrono_literals;
using halhq::testing::ReadFile;
using halhq::testing::TempDir;

// A child process that writes its pid into `path`, holds the lock when
// `lock` is set, and then sleeps: as this test program, or as /bin/sleep
// (another program) when `exec_sleep` is set. The lock file descriptor stays
// open across exec.
pid_t StartHolder(const std::string& path, bool lock, bool exec_sleep) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (lock) flock(fd, LOCK_EX);
    std::string text = std::to_string(getpid()) + "\n";
    [[maybe_unused]] ssize_t n = pwrite(fd, text.data(), text.size(), 0);
    n = write(ready[1], "x", 1);
    close(ready[1]);
    if (exec_sleep) execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    for (;;) pause();
  }
  close(ready[1]);
  char c;
  [[maybe_unused]] ssize_t n = read(ready[0], &c, 1);
  close(ready[0]);
  // Until the exec is done: the child then runs /bin/sleep.
  for (int i = 0; exec_sleep && i < 100; ++i) {
    std::error_code ec;
    std::string exe =
        std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
    if (exe.find("sleep") != std::string::npos) break;
    std::this_thread::sleep_for(50ms);
  }
  return pid;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

void EndChild(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class InstanceLockTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File(kLockFileName); }
  std::string OwnPid() const { return std::to_string(getpid()) + "\n"; }

  TempDir dir;
  std::string message;
};

TEST_F(InstanceLockTest, FreeLockIsTakenWithThePid) {
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire(Path(), &message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(ReadFile(Path()), OwnPid());
}

TEST_F(InstanceLockTest, OlderInstanceOfThisProgramIsEndedAndReplaced) {
  pid_t older = StartHolder(Path(), /*lock=*/true, /*exec_sleep=*/false);
  ASSERT_GT(older, 0);
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire(Path(), &message, 5s));
  EXPECT_EQ(message, "Ended the running instance (pid " + std::to_string(older) + ").");
  int status = 0;
  ASSERT_EQ(waitpid(older, &status, 0), older);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(ReadFile(Path()), OwnPid());
}

// A newer server says which server it is about to end, and writes who it is.
TEST_F(InstanceLockTest, TellsWhatItEndsAndDescribesItself) {
  pid_t older = StartHolder(Path(), /*lock=*/true, /*exec_sleep=*/false);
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
  EXPECT_EQ(told, std::vector<std::string>{"Ending the running server (pid " +
                                           std::to_string(older) +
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
  pid_t other = StartHolder(Path(), /*lock=*/true, /*exec_sleep=*/true);
  ASSERT_GT(other, 0);
  InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(Path(), &message, 1s));
  EXPECT_EQ(message, "The lock file " + Path() + " is held by another process (pid " +
                         std::to_string(other) +
                         ") that is not this program of this user; it was left running.");
  EXPECT_TRUE(Alive(other));
  EndChild(other);
}

TEST_F(InstanceLockTest, StalePidWithoutLockEndsNobody) {
  pid_t idle = StartHolder(Path(), /*lock=*/false, /*exec_sleep=*/false);
  ASSERT_GT(idle, 0);
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire(Path(), &message));
  EXPECT_EQ(message, "");
  EXPECT_TRUE(Alive(idle));
  EXPECT_EQ(ReadFile(Path()), OwnPid());
  EndChild(idle);
}

}  // namespace
}  // namespace halhq::app
