// One server per program folder. The running server holds an exclusive lock
// on the lock file halHQServer.lock in its program folder, which also holds
// its process id. A newer server that finds the lock held ends the older one
// and takes the lock over, but only when that process runs this same program
// file as the same user; a lock held by anything else is left alone and the
// newer server does not start. A lock file left by a process that has ended
// holds no lock and is simply taken over. The lock file also says who holds
// it (server/running_server.h), so a newer server tells what it is about to
// end before it ends it, and the status tool tells which server runs.
#ifndef HALHQ_APP_SINGLE_INSTANCE_H_
#define HALHQ_APP_SINGLE_INSTANCE_H_

#include <chrono>
#include <functional>
#include <string>

#include "server/running_server.h"

namespace halhq::app {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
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
  // `grace`, killed. True when this process holds the lock; `message` then
  // tells whether an older instance was ended, else why the lock was not
  // taken.
  bool Acquire(const std::string& path, std::string* message,
               std::chrono::milliseconds grace = std::chrono::seconds(10));

 private:
  bool TryLock();
  bool WaitForLock(std::chrono::milliseconds limit);
  void WritePid();

  int fd_ = -1;
  RunningServer me_;
  std::function<void(const std::string&)> tell_;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_SINGLE_INSTANCE_H_
