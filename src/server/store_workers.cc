/*
 * Run either loops over the stores on the caller's own session or hands them to threads. For
 * threads, Prepare first copies the settings and deals out the store indexes, then Work runs on
 * each thread while the caller serves the relay until running_ falls to zero. stop_ carries a stop
 * request from the caller to the workers.
 */
#include "server/store_workers.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "core/data_modules.h"
#include "core/log.h"

namespace halhq {
namespace {

// How long the caller's thread waits for a worker's call before it lets the
// program's events run again (a Stop click, a repaint).
constexpr int kEventSliceMs = 20;

}  // namespace

// With setting 8 and 3 stores the result is 3; with no stores, or where the core count is unknown
// and reads 0, it is still 1.
int WorkerCount(int setting, int stores) {
  int workers = setting > 0 ? setting : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, std::min(workers, stores));
}

void StoreWorkers::Prepare(Session& session, const ServerFields& fields, int workers, int count) {
  if (owner_ != &session) {
    // Each worker's ui is built on the relay, so the workers go before the relay is replaced.
    workers_.clear();
    relay_ = std::make_unique<OperatorRelay>(session.ui);
    owner_ = &session;
  }
  // Workers beyond the count needed go, with their connections.
  if (workers_.size() > static_cast<size_t>(workers)) workers_.resize(workers);
  while (workers_.size() < static_cast<size_t>(workers)) {
    workers_.push_back(std::make_unique<Worker>(*relay_, session.clock));
  }
  for (int w = 0; w < workers; ++w) {
    Worker& worker = *workers_[w];
    worker.session.env = session.env;
    worker.session.own_claims = session.own_claims;
    worker.session.db.reconnect_delays = session.db.reconnect_delays;
    worker.session.stop_requested = &stop_;
    worker.session.heartbeat = session.heartbeat;
    worker.fields = fields;
    worker.stores.clear();
    // With 3 workers and 7 stores, worker 0 gets 0, 3 and 6, worker 1 gets 1 and 4, worker 2 gets
    // 2 and 5.
    for (int i = w; i < count; i += workers) worker.stores.push_back(i);
  }
}

void StoreWorkers::Work(Worker& worker, const StoreWork& work) {
  Session& session = worker.session;
  try {
    if (!session.db.common && !ConnectDB_Common(session)) {
      LogLine(session, LogPriority::kErr, session.ErrorText);
    }
    for (int index : worker.stores) {
      if (stop_) break;
      work(session, worker.fields, index);
      worker.ui.Flush();
    }
    session.db.kept.DropUnused();
  } catch (const std::exception& e) {
    LogLine(session, LogPriority::kErr,
            std::string("Processing ERROR: unexpected error in a worker: ") + e.what());
  }
  worker.ui.Flush();
  // Counted down after the flush, because the caller leaves its loop once this reaches zero.
  --running_;
  relay_->Wake();
}

void StoreWorkers::Run(Session& session, ServerFields& fields, int count, const StoreWork& work) {
  const int workers = WorkerCount(session.env.Workers, count);
  if (workers <= 1) {
    for (int i = 0; i < count; ++i) work(session, fields, i);
    session.db.kept.DropUnused();
    return;
  }
  Prepare(session, fields, workers, count);
  stop_ = false;
  // Set before the first thread starts, as each one counts itself down and the loop below ends at
  // zero.
  running_ = workers;
  // A stop requested before the cycle began is for after it, as when the
  // stores run one after the other.
  const bool stop_before = fields.lStopProcesses;
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([this, &work, worker = workers_[w].get()] { Work(*worker, work); });
  }
  while (running_ > 0) {
    relay_->RunPending();
    session.ui.ProcessEvents();
    if (!stop_before && fields.lStopProcesses) stop_ = true;
    relay_->WaitForCalls(kEventSliceMs);
  }
  for (std::thread& thread : threads) thread.join();
  relay_->RunPending();
  // With 7 stores and 3 workers, the last store, 6, was dealt to worker 6 % 3 = 0.
  const ServerFields& last = workers_[(count - 1) % workers]->fields;
  fields.sInfinity = last.sInfinity;
  fields.sInfinityActive = last.sInfinityActive;
  fields.InfinityVerifyTime = last.InfinityVerifyTime;
  fields.InfinityVerifyService = last.InfinityVerifyService;
}

void StoreWorkers::CloseConnections(Session& session) {
  workers_.clear();
  owner_ = nullptr;
  relay_.reset();
  session.db.kept.Clear();
}

}  // namespace halhq
