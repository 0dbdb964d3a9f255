#include "core/own_claims.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/sql_text.h"
#include "core/stable_hash.h"

namespace halhq {
namespace {

// Writes `text` to `path` + ".new", syncs it and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& text, std::string* error) {
  const std::string fresh = path + ".new";
  int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t written = 0;
  while (ok && written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) written += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  const int saved = errno;
  if (fd >= 0) ::close(fd);
  ok = ok && std::rename(fresh.c_str(), path.c_str()) == 0;
  if (!ok) *error = "cannot write " + path + ": " + std::strerror(ok ? errno : saved);
  return ok;
}

}  // namespace

OwnClaims::OwnClaims(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    long long token = 0;
    std::string store;
    if (fields >> token >> store && token > 0) tokens_[store].insert(token);
  }
}

std::string OwnClaims::StoreKey(const std::string& host, const std::string& database,
                                const std::string& co, const std::string& branch) {
  return fmt::format("{:016x}", StableHash(Trim(host) + "\n" + Trim(database) + "\n" + Trim(co) +
                                           "\n" + Trim(branch)));
}

bool OwnClaims::Save(const std::map<std::string, std::set<long long>>& tokens,
                     std::string* error) const {
  std::string text;
  for (const auto& [store, set] : tokens) {
    for (long long token : set) text += fmt::format("{} {}\n", token, store);
  }
  return ReplaceFile(path_, text, error);
}

bool OwnClaims::Add(const std::string& store, long long token, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto next = tokens_;
  next[store].insert(token);
  if (!Save(next, error)) return false;
  tokens_ = std::move(next);
  return true;
}

std::vector<long long> OwnClaims::Tokens(const std::string& store) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = tokens_.find(store);
  if (it == tokens_.end()) return {};
  return {it->second.begin(), it->second.end()};
}

bool OwnClaims::Remove(const std::string& store, const std::vector<long long>& tokens,
                       std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto next = tokens_;
  for (long long token : tokens) next[store].erase(token);
  if (next[store].empty()) next.erase(store);
  if (!Save(next, error)) return false;
  tokens_ = std::move(next);
  return true;
}

}  // namespace halhq
