/*
 * Wraps a connection so that a lost link is replaced on the next call made outside a transaction.
 * Calls run through Watch, which records faults and marks the link broken; Ready or BeginWith then
 * reconnects before new work starts. A failed statement is never run again here: its error goes to
 * the caller. Inside a transaction nothing is reconnected, because a fresh link would silently
 * lack the earlier work.
 */
#include "core/db/reconnecting.h"

#include <thread>

namespace halhq::db {

ReconnectingConnection::ReconnectingConnection(Factory factory, ReconnectDelays delays,
                                               LinkFaults& faults)
    : factory_(std::move(factory)), delays_(std::move(delays)), faults_(faults) {
  // The first connect is tried once, without the delays; its error leaves the constructor.
  inner_ = factory_();
  faults_.unreachable = false;
}

namespace {

DbError TransactionGone() {
  return DbError("The connection was lost; the transaction and its work are gone",
                 DbFault::kConnectionLost);
}

}  // namespace

// One error can count as both transient and a store fault. It is always rethrown, so callers still
// see it.
template <typename Fn>
auto ReconnectingConnection::Watch(Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const DbError& e) {
    if (e.transient()) {
      ++faults_.transient;
      faults_.last_transient = e.what();
    }
    if (e.store_fault()) {
      ++faults_.store;
      faults_.last_store = e.what();
    }
    if (e.connection_lost()) broken_ = true;
    throw;
  }
}

void ReconnectingConnection::Reconnect() {
  if (!broken_) return;
  std::string reason;
  // The first attempt is immediate and each delay adds another: two delays make three attempts.
  for (size_t attempt = 0; attempt <= delays_.size(); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(delays_[attempt - 1]);
    try {
      std::unique_ptr<Connection> fresh = factory_();
      // The old connection is replaced only once the factory has succeeded, so inner_ is never
      // left null by a failed attempt.
      inner_ = std::move(fresh);
      broken_ = false;
      faults_.unreachable = false;
      return;
    } catch (const DbError& e) {
      reason = e.what();
    }
  }
  faults_.unreachable = true;
  throw DbError("The connection was lost and could not be made again (" +
                    std::to_string(delays_.size() + 1) + " attempts): " + reason,
                DbFault::kConnectionLost);
}

Connection& ReconnectingConnection::Ready() {
  if (!in_transaction_) Reconnect();
  // Reached with a broken link only inside a transaction; calls keep failing until Commit or
  // Rollback clears the flag.
  if (broken_) throw TransactionGone();
  return *inner_;
}

void ReconnectingConnection::BeginWith(void (Connection::*begin)()) {
  Watch([&] {
    if (!in_transaction_) Reconnect();
    ((*inner_).*begin)();
    in_transaction_ = true;
  });
}

void ReconnectingConnection::Begin() { BeginWith(&Connection::Begin); }

void ReconnectingConnection::BeginUnsynced() { BeginWith(&Connection::BeginUnsynced); }

// A commit that fails may leave the transaction open (SQLite keeps it after
// a full disk): the caller then rolls it back.
void ReconnectingConnection::Commit() {
  Watch([&] {
    const bool open = in_transaction_;
    // Cleared up front so that, after a lost link, the next call may reconnect.
    in_transaction_ = false;
    if (open && broken_) throw TransactionGone();
    try {
      inner_->Commit();
    } catch (const DbError& e) {
      in_transaction_ = !e.connection_lost() && inner_->InTransaction();
      throw;
    }
  });
}

void ReconnectingConnection::Rollback() {
  in_transaction_ = false;
  // The lost link took the transaction with it, so this succeeds without touching the server.
  if (broken_) return;
  try {
    Watch([&] { inner_->Rollback(); });
  } catch (const DbError&) {
    // After any failed rollback the transaction's state is uncertain, so the next call gets a new
    // connection.
    broken_ = true;
    throw;
  }
}

void ReconnectingConnection::Execute(const std::string& batch) {
  Watch([&] { Ready().Execute(batch); });
}

ResultSet ReconnectingConnection::Query(const std::string& sql, const Params& params) {
  return Watch([&] { return Ready().Query(sql, params); });
}

std::vector<ResultSet> ReconnectingConnection::QueryEach(const std::vector<std::string>& queries) {
  return Watch([&] { return Ready().QueryEach(queries); });
}

}  // namespace halhq::db
