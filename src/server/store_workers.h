// Works the stores of a cycle: one after the other on the caller's session
// when [System] Workers is 1, or spread over several workers, each a thread
// with a session of its own (its Common, company and remote connections, its
// log-in and work grids) that it keeps from one cycle to the next.
//
//   StoreWorkers workers;                       // owned by the controller
//   workers.Run(session, fields, count, [&](Session& s, ServerFields& f, int i) {
//     ... work store i on s ...
//   });
//
// A worker works whole stores (store i goes to worker i mod N, the same one
// every cycle, so each store's kept connection stays with one worker): one
// store is never worked by two threads at once. While workers run, the
// caller's thread passes their log lines and boxes to the program's Operator
// (core/operator_relay.h) and keeps its events running; a stop requested
// there (fields.lStopProcesses) ends each worker after the document under way
// and leaves the stores not yet begun for the next run.
//
// Shared across the threads, and what guards it: the Operator (only the
// caller's thread calls it), the Clock (read-only while a cycle runs), the
// claims file (OwnClaims, its own mutex), the stop flag (atomic), the error
// files of refused batches (a mutex in core/exec_sql.cc), the monitoring
// endpoint's figures each worker publishes after each store (MonitorFigures,
// its own mutex, which the endpoint's threads take only to copy them out),
// and the entries of fields.StoreCycles (entry i is written only by the
// worker of store i).
#ifndef HALHQ_SERVER_STORE_WORKERS_H_
#define HALHQ_SERVER_STORE_WORKERS_H_

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/operator_relay.h"
#include "core/server_fields.h"
#include "core/session.h"

namespace halhq {

// How many workers a cycle of `stores` stores uses for a [System] Workers
// setting of `setting` (0: one per processor core); never more than stores.
int WorkerCount(int setting, int stores);

class StoreWorkers {
 public:
  // Works store `index` on `session`, whose fields are `fields`; true when
  // the store was worked to its end. Must not throw.
  using StoreWork = std::function<bool(Session& session, ServerFields& fields, int index)>;

  StoreWorkers() = default;
  StoreWorkers(const StoreWorkers&) = delete;
  StoreWorkers& operator=(const StoreWorkers&) = delete;

  // Works stores 0 to count-1 (`work` is called only for the stores begun).
  // With one worker they run in order on `session` and `fields`; with more,
  // each worker works on its own session, made from `session` (environment,
  // claims file, reconnect delays, heartbeat), and a copy of `fields`; the Infinity
  // values of the last store of the grid are copied back. Connections kept
  // for stores no longer worked are closed at the end.
  void Run(Session& session, ServerFields& fields, int count, const StoreWork& work);

  // Closes the connections every worker keeps, and the caller's kept ones.
  void CloseConnections(Session& session);

 private:
  struct Worker {
    explicit Worker(OperatorRelay& relay, Clock& clock) : ui(relay), session(ui, clock) {}
    WorkerOperator ui;
    Session session;
    ServerFields fields;
    std::vector<int> stores;  // indexes of this cycle's stores, in order
  };

  void Prepare(Session& session, const ServerFields& fields, int workers, int count);
  void Work(Worker& worker, const StoreWork& work);

  const Session* owner_ = nullptr;  // the session the workers were made from
  std::unique_ptr<OperatorRelay> relay_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<bool> stop_{false};
  std::atomic<int> running_{0};
};

}  // namespace halhq

#endif  // HALHQ_SERVER_STORE_WORKERS_H_
