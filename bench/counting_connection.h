// A connection that forwards to another and counts what reaches the server:
// statements, queries, batches of queries, transactions begun, commits and
// rollbacks, and the time spent waiting for each kind. Benchmarks and tests
// wrap a real connection with it to report reads, round trips and where the
// time goes.
#ifndef HALHQ_BENCH_COUNTING_CONNECTION_H_
#define HALHQ_BENCH_COUNTING_CONNECTION_H_

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/db/connection.h"

namespace halhq::bench {

class CountingConnection : public db::Connection {
 public:
  // Counts calls to `inner`, which must outlive this object.
  explicit CountingConnection(db::Connection& inner) : inner_(inner) {}
  // Counts calls to `owned`, which this object keeps.
  explicit CountingConnection(std::unique_ptr<db::Connection> owned)
      : owned_(std::move(owned)), inner_(*owned_) {}

  void Begin() override {
    ++begins;
    Timed(commit_seconds, [&] { inner_.Begin(); });
  }
  void BeginUnsynced() override {
    ++begins;
    Timed(commit_seconds, [&] { inner_.BeginUnsynced(); });
  }
  void Commit() override {
    ++commits;
    Timed(commit_seconds, [&] { inner_.Commit(); });
  }
  void Rollback() override {
    ++rollbacks;
    Timed(commit_seconds, [&] { inner_.Rollback(); });
  }
  bool InTransaction() const override { return inner_.InTransaction(); }
  void Execute(const std::string& batch) override {
    ++executes;
    Timed(execute_seconds, [&] { inner_.Execute(batch); });
  }
  db::ResultSet Query(const std::string& sql, const db::Params& params = {}) override {
    ++queries;
    return Timed(read_seconds, [&] { return inner_.Query(sql, params); });
  }
  std::vector<db::ResultSet> QueryEach(const std::vector<std::string>& texts) override {
    ++queries_batches;
    batched_queries += static_cast<long long>(texts.size());
    return Timed(read_seconds, [&] { return inner_.QueryEach(texts); });
  }
  std::string Backend() const override { return inner_.Backend(); }

  // Calls that travel to the server and back (a begin only sets a mode; the
  // queries of one QueryEach travel together).
  long long RoundTrips() const {
    return executes + queries + queries_batches + commits + rollbacks;
  }
  // Queries the server runs, alone or in a QueryEach batch (a server parses
  // each of them on its own).
  long long QueriesRun() const { return queries + batched_queries; }
  void Reset() {
    queries = queries_batches = batched_queries = executes = begins = commits = rollbacks = 0;
    read_seconds = execute_seconds = commit_seconds = 0;
  }

  long long queries = 0;
  long long queries_batches = 0;  // QueryEach calls
  long long batched_queries = 0;  // the queries those calls held
  long long executes = 0;
  long long begins = 0;
  long long commits = 0;
  long long rollbacks = 0;
  // Seconds waited for queries; for statements; for begins, commits and
  // rollbacks (an error counts too).
  double read_seconds = 0;
  double execute_seconds = 0;
  double commit_seconds = 0;

 private:
  template <typename Fn>
  static auto Timed(double& seconds, Fn fn) -> decltype(fn()) {
    struct Stopwatch {
      double& seconds;
      std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
      ~Stopwatch() {
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      }
    } stopwatch{seconds};
    return fn();
  }

  std::unique_ptr<db::Connection> owned_;
  db::Connection& inner_;
};

}  // namespace halhq::bench

#endif  // HALHQ_BENCH_COUNTING_CONNECTION_H_
