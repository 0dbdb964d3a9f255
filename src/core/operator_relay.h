// How the workers of a parallel cycle report through the one Operator of the
// program (the window, the headless runner), which only its own thread may
// call.
//
//   OperatorRelay relay(session.ui);            // on the operator's thread
//   WorkerOperator ui(relay);                   // one per worker session
//   ... worker thread: LogLine(worker_session, ...); ui.Flush() after a store
//   ... operator's thread, until the workers end:
//   relay.RunPending(); session.ui.ProcessEvents(); relay.WaitForCalls(20);
//
// A worker's log lines are held until Flush, so the lines of one store reach
// the log together, never mixed with another store's. A box or prompt first
// flushes what is held, then waits until the operator's thread has shown it.
#ifndef HALHQ_CORE_OPERATOR_RELAY_H_
#define HALHQ_CORE_OPERATOR_RELAY_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/operator.h"

namespace halhq {

// The calls that workers queue for the operator's thread. Thread-safe.
// `target` is not owned and is only called from the thread that calls
// RunPending.
class OperatorRelay {
 public:
  explicit OperatorRelay(Operator& target) : target_(target) {}

  // Worker side: queues `call` and returns at once.
  void Post(std::function<void(Operator&)> call);
  // Worker side: queues `call` and waits until the operator's thread ran it.
  void Call(const std::function<void(Operator&)>& call);
  // Wakes WaitForCalls (a worker has ended).
  void Wake();

  // Operator side: runs every call queued so far, in the order queued.
  void RunPending();
  // Operator side: waits up to `ms` milliseconds for a call or a Wake.
  void WaitForCalls(int ms);

 private:
  Operator& target_;
  std::mutex mutex_;                                   // guards queue_ and woken_
  std::condition_variable arrived_;                    // a call was queued or Wake
  std::deque<std::function<void(Operator&)>> queue_;   // guarded by mutex_
  bool woken_ = false;                                 // guarded by mutex_
};

// The Operator of one worker's session. Owned by the worker and used only on
// its thread; everything it passes on goes through the relay.
class WorkerOperator : public Operator {
 public:
  explicit WorkerOperator(OperatorRelay& relay) : relay_(relay) {}

  void AppendLog(const std::string& line) override { held_.push_back({line}); }
  void AppendEntry(const LogEntry& entry) override { held_.push_back(entry); }
  void ErrorBox(const std::string& text) override;
  void ShowSystemError(const SystemErrorReport& report) override;
  bool AskYesNo(const std::string& title, const std::string& message) override;
  void SetCursor(CursorMode mode) override;
  // Events run on the operator's thread, never on a worker's.
  void ProcessEvents() override {}
  void WaitForEvents(int ms) override;

  // Passes the lines held so far to the log, together.
  void Flush();

 private:
  OperatorRelay& relay_;
  std::vector<LogEntry> held_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_OPERATOR_RELAY_H_
