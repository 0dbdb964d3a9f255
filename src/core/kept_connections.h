// Company connections kept open from one cycle to the next (and from one
// store to the next), one per database, so a store's database is not
// connected and logged off every few seconds.
//
//   KeptConnections kept;
//   std::unique_ptr<db::Connection> c = kept.Take(key);   // null: none kept
//   ... work the store ...
//   kept.Keep(key, std::move(c));
//   kept.DropUnused();   // at the end of a cycle: stores that left the list
//
// The object owns the connections it keeps. It is not thread-safe: each
// worker of a cycle has its own, inside its own session.
#ifndef HALHQ_CORE_KEPT_CONNECTIONS_H_
#define HALHQ_CORE_KEPT_CONNECTIONS_H_

#include <map>
#include <memory>
#include <string>

#include "core/db/connection.h"
#include "core/environment.h"

namespace halhq {

class KeptConnections {
 public:
  // The key of a database's settings. The password is part of it, so a
  // changed password opens a new connection; keys are never shown.
  static std::string KeyOf(const DbSettings& settings);

  // The connection kept under `key`, handed over; null when there is none.
  std::unique_ptr<db::Connection> Take(const std::string& key);
  // Keeps `connection` under `key` (a null one is ignored); a connection
  // already kept there is closed.
  void Keep(const std::string& key, std::unique_ptr<db::Connection> connection);
  // Closes the connection kept under `key`, if any.
  void Drop(const std::string& key) { kept_.erase(key); }
  // Closes the connections not taken or kept since the last call.
  void DropUnused();
  // Closes every connection.
  void Clear() { kept_.clear(); }
  size_t size() const { return kept_.size(); }

 private:
  struct Entry {
    std::unique_ptr<db::Connection> connection;
    bool used = true;
  };
  std::map<std::string, Entry> kept_;
};

}  // namespace halhq

#endif  // HALHQ_CORE_KEPT_CONNECTIONS_H_
