#include "core/kept_connections.h"

namespace halhq {

std::string KeptConnections::KeyOf(const DbSettings& s) {
  // A separator no setting holds keeps "ab"+"c" apart from "a"+"bc".
  const char sep = '\x1f';
  return s.Connector + sep + s.Host + sep + s.DBName + sep + s.User + sep + s.Pswd + sep +
         s.OnAzure;
}

std::unique_ptr<db::Connection> KeptConnections::Take(const std::string& key) {
  auto it = kept_.find(key);
  if (it == kept_.end()) return nullptr;
  std::unique_ptr<db::Connection> connection = std::move(it->second.connection);
  // The entry stays, marked used, so the store counts as still listed.
  it->second.used = true;
  return connection;
}

void KeptConnections::Keep(const std::string& key, std::unique_ptr<db::Connection> connection) {
  if (!connection) return;
  Entry& entry = kept_[key];
  entry.connection = std::move(connection);
  entry.used = true;
}

void KeptConnections::DropUnused() {
  for (auto it = kept_.begin(); it != kept_.end();) {
    if (!it->second.used || !it->second.connection) {
      it = kept_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace halhq
