// One server per program folder. The running server holds a write lock (an
// fcntl record lock, which the kernel ties to the process) on the whole lock
// file halHQServer.lock in its program folder, and writes its process id and
// who it is into it (server/running_server.h). A newer server that finds the
// lock held asks the kernel which process holds it (F_GETLK): the text in the
// file only describes that process, it never chooses whom to signal. The
// holder is ended, and the lock taken over, only while it runs this same
// program file as the same user and still holds the lock; these are checked
// before it is asked to stop (SIGTERM) and again before it is killed
// (SIGKILL). Where the kernel has process descriptors (pidfd_open) the
// signals go through one opened for the holder, so they reach the process
// that was checked, never one that took its pid after it ended. A lock held
// by anything else is left alone and the newer server does not start. A lock
// file left by a process that has ended holds no lock and is taken over,
// whatever pid it names.
//
// The lock file is made 0600 (an older one is set so once locked) and never
// opened through a symbolic link (core/own_file.h). A record lock is dropped
// when its process closes any descriptor of the file, so nothing else in the
// process that holds the lock may open the lock file.
#ifndef HALHQ_APP_SINGLE_INSTANCE_H_
#define HALHQ_APP_SINGLE_INSTANCE_H_

#include <chrono>
#include <functional>
#include <string>

#include "core/own_file.h"
#include "server/running_server.h"

namespace halhq::app {

class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // What this process writes into the lock file once it holds it (its pid
  // is always written first).
  void Describe(const RunningServer& me) { me_ = me; }
  // Told "Ending the running server (pid ..., started ..., configuration
  // ...)" before an older instance is ended.
  void TellBeforeEnding(std::function<void(const std::string&)> tell) { tell_ = std::move(tell); }

  // Takes the lock on `path`, ending an older instance as described above:
  // it is asked to stop (SIGTERM) and, when it still holds the lock after
  // `grace` (and is still checked to be an older instance), killed. True
  // when this process holds the lock; `message` then tells whether an older
  // instance was ended, else why the lock was not taken.
  bool Acquire(const std::string& path, std::string* message,
               std::chrono::milliseconds grace = std::chrono::seconds(10));

 private:
  bool TryLock();
  bool WaitForLock(std::chrono::milliseconds limit);
  void TakeFile();

  FileHandle file_;
  RunningServer me_;
  std::function<void(const std::string&)> tell_;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_SINGLE_INSTANCE_H_
