// A connection that comes back after a lost link, without ever repeating
// work whose fate is unknown.
//
// When a call fails because the link was lost, the connection is marked
// broken and the error goes to the caller: a batch or a commit that was under
// way may or may not have reached the server, so it is never run again here;
// an open transaction is gone with the link. The next Begin, or the next
// Execute or Query outside a transaction, first connects again through the
// factory, at once and then after each of `delays` (about 1, 2 and 4 s),
// and runs on the new link. When every attempt fails the call throws a
// lost-connection DbError naming the last reason, and `faults` records the
// database as unreachable until a connect succeeds.
//
// Every transient error that passes through (DbError::transient()) is counted
// in `faults`, and so is every store error (DbError::store_fault(): a full
// disk or log, an I/O error), so a caller whose routine turned a database
// error into a message of its own can still tell a passing fault or a fault
// of the database itself from a data error.
//
// A transaction whose rollback fails (the disk that refused its work may
// refuse the rollback too) is not left open on the link: the connection is
// marked broken, so the next unit of work closes it and connects again, and
// no later Begin meets a transaction still open.
// `faults` is not owned and must outlive the connection.
#ifndef HALHQ_CORE_DB_RECONNECTING_H_
#define HALHQ_CORE_DB_RECONNECTING_H_

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/db/connection.h"

namespace halhq::db {

// What the connections of one session met of the link and the server.
struct LinkFaults {
  int transient = 0;           // transient errors raised so far
  std::string last_transient;  // the latest one's message
  bool unreachable = false;    // the latest reconnect gave up; cleared by a connect
  int store = 0;               // store errors raised so far
  std::string last_store;      // the latest one's message
};

using ReconnectDelays = std::vector<std::chrono::milliseconds>;

// The waits between reconnect attempts of the server's connections.
inline const ReconnectDelays& DefaultReconnectDelays() {
  using namespace std::chrono_literals;
  static const ReconnectDelays delays{1000ms, 2000ms, 4000ms};
  return delays;
}

class ReconnectingConnection : public Connection {
 public:
  using Factory = std::function<std::unique_ptr<Connection>()>;

  // Connects at once; throws DbError when that fails.
  ReconnectingConnection(Factory factory, ReconnectDelays delays, LinkFaults& faults);

  void Begin() override;
  void BeginUnsynced() override;
  void Commit() override;
  // After a lost link there is nothing left to roll back: the server ended
  // the transaction when the link went. A rollback that fails throws its
  // error and leaves the link to be replaced before the next unit of work.
  void Rollback() override;
  bool InTransaction() const override { return in_transaction_; }
  void Execute(const std::string& batch) override;
  ResultSet Query(const std::string& sql, const Params& params = {}) override;
  std::vector<ResultSet> QueryEach(const std::vector<std::string>& queries) override;
  std::string Backend() const override { return inner_->Backend(); }

 private:
  // Runs `fn` on the link; records a transient error and marks a lost link.
  template <typename Fn>
  auto Watch(Fn fn) -> decltype(fn());
  // Replaces a broken link.
  void Reconnect();
  // Begins a transaction on the inner connection with `begin`, connecting
  // again first when the link is down.
  void BeginWith(void (Connection::*begin)());
  // The link for a statement: outside a transaction a broken one is replaced
  // first; inside one whose link was lost the statement fails.
  Connection& Ready();

  Factory factory_;
  ReconnectDelays delays_;
  LinkFaults& faults_;
  std::unique_ptr<Connection> inner_;
  bool broken_ = false;          // the link was lost; replaced before the next unit of work
  bool in_transaction_ = false;  // Begin'd and not yet committed or rolled back
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_RECONNECTING_H_
