// A connection that forwards to another and counts the calls that reach the
// server: statements and queries, commits and rollbacks. Benchmarks wrap a
// real connection with it to report round trips.
#ifndef HALHQ_BENCH_COUNTING_CONNECTION_H_
#define HALHQ_BENCH_COUNTING_CONNECTION_H_

#include <memory>

#include "core/db/connection.h"

namespace halhq::bench {

class CountingConnection : public db::Connection {
 public:
  explicit CountingConnection(std::unique_ptr<db::Connection> inner) : inner_(std::move(inner)) {}

  void Begin() override { inner_->Begin(); }
  void Commit() override {
    ++round_trips;
    inner_->Commit();
  }
  void Rollback() override {
    ++round_trips;
    inner_->Rollback();
  }
  bool InTransaction() const override { return inner_->InTransaction(); }
  void Execute(const std::string& batch) override {
    ++round_trips;
    inner_->Execute(batch);
  }
  db::ResultSet Query(const std::string& sql, const db::Params& params = {}) override {
    ++round_trips;
    ++queries;
    return inner_->Query(sql, params);
  }
  std::string Backend() const override { return inner_->Backend(); }

  long long round_trips = 0;
  long long queries = 0;

 private:
  std::unique_ptr<db::Connection> inner_;
};

}  // namespace halhq::bench

#endif  // HALHQ_BENCH_COUNTING_CONNECTION_H_
