/*
 * Carries calls from worker threads to the one thread that may use the operator. Workers put
 * closures in a queue guarded by a mutex, and the operator's thread takes them out and runs them.
 * Log lines and cursor changes are posted without waiting, while boxes and prompts block the
 * worker until they have been answered.
 */
#include "core/operator_relay.h"

#include <chrono>
#include <future>
#include <thread>

namespace halhq {

void OperatorRelay::Post(std::function<void(Operator&)> call) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(call));
  }
  arrived_.notify_one();
}

// Must not run on the operator's thread, which would then wait for a call only it can run.
// Capturing `call` by reference holds because this function does not return before the call has
// run. An exception thrown by the call is rethrown here, in the worker.
void OperatorRelay::Call(const std::function<void(Operator&)>& call) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  Post([&call, done](Operator& target) {
    try {
      call(target);
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  finished.get();
}

void OperatorRelay::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  arrived_.notify_one();
}

void OperatorRelay::RunPending() {
  std::deque<std::function<void(Operator&)>> calls;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the queue out lets the calls run without the lock, so workers can go on posting;
    // what they add waits for the next RunPending.
    calls.swap(queue_);
  }
  for (auto& call : calls) call(target_);
}

void OperatorRelay::WaitForCalls(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping, so a call or Wake that came earlier is not missed.
  arrived_.wait_for(lock, std::chrono::milliseconds(ms),
                    [this] { return !queue_.empty() || woken_; });
  woken_ = false;
}

void WorkerOperator::ErrorBox(const std::string& text) {
  Flush();
  relay_.Call([&text](Operator& target) { target.ErrorBox(text); });
}

void WorkerOperator::ShowSystemError(const SystemErrorReport& report) {
  Flush();
  relay_.Call([&report](Operator& target) { target.ShowSystemError(report); });
}

bool WorkerOperator::AskYesNo(const std::string& title, const std::string& message) {
  Flush();
  bool yes = false;
  relay_.Call([&](Operator& target) { yes = target.AskYesNo(title, message); });
  return yes;
}

void WorkerOperator::SetCursor(CursorMode mode) {
  relay_.Post([mode](Operator& target) { target.SetCursor(mode); });
}

void WorkerOperator::WaitForEvents(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WorkerOperator::Flush() {
  if (held_.empty()) return;
  relay_.Post([lines = std::move(held_)](Operator& target) {
    for (const LogEntry& entry : lines) target.AppendEntry(entry);
  });
  // A moved-from vector has no promised content, so it is emptied explicitly.
  held_.clear();
}

}  // namespace halhq
