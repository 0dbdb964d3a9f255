// A connection that survives a lost link: when a statement or query fails
// because the connection was lost (and no transaction is open), it connects
// again through its factory and runs the same text once more. Any other
// error, and a second failure, goes to the caller.
#ifndef HALHQ_CORE_DB_RECONNECTING_H_
#define HALHQ_CORE_DB_RECONNECTING_H_

#include <functional>
#include <memory>

#include "core/db/connection.h"

namespace halhq::db {

class ReconnectingConnection : public Connection {
 public:
  using Factory = std::function<std::unique_ptr<Connection>()>;

  // Connects at once; throws DbError when that fails.
  explicit ReconnectingConnection(Factory factory)
      : factory_(std::move(factory)), inner_(factory_()) {}

  void Begin() override { inner_->Begin(); }
  void Commit() override { inner_->Commit(); }
  void Rollback() override { inner_->Rollback(); }
  bool InTransaction() const override { return inner_->InTransaction(); }
  void Execute(const std::string& batch) override;
  ResultSet Query(const std::string& sql, const Params& params = {}) override;
  std::string Backend() const override { return inner_->Backend(); }

 private:
  template <typename Fn>
  auto Retry(Fn fn) -> decltype(fn());

  Factory factory_;
  std::unique_ptr<Connection> inner_;
};

}  // namespace halhq::db

#endif  // HALHQ_CORE_DB_RECONNECTING_H_
