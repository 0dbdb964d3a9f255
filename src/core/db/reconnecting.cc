#include "core/db/reconnecting.h"

namespace halhq::db {

template <typename Fn>
auto ReconnectingConnection::Retry(Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const DbError& e) {
    if (!e.connection_lost() || inner_->InTransaction()) throw;
    inner_ = factory_();
    return fn();
  }
}

void ReconnectingConnection::Execute(const std::string& batch) {
  Retry([&] { inner_->Execute(batch); });
}

ResultSet ReconnectingConnection::Query(const std::string& sql, const Params& params) {
  return Retry([&] { return inner_->Query(sql, params); });
}

}  // namespace halhq::db
