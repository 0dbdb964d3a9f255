/*
 * Keeps a set of claim tokens per store in memory and in a file, so they can be read back after a
 * restart. The constructor loads the file, and Add and Remove rewrite it whole. Both change a
 * copy, save it and only then adopt it, so after a failed save the memory still holds the earlier
 * tokens. One mutex covers the map.
 */
#include "core/own_claims.h"

#include <fmt/format.h>

#include <sstream>

#include "core/own_file.h"
#include "core/sql_text.h"
#include "core/stable_hash.h"
#include "core/synced_file.h"

namespace halhq {

OwnClaims::OwnClaims(std::string path) : path_(std::move(path)) {
  std::istringstream in(ReadOwnFile(path_).text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    long long token = 0;
    std::string store;
    // A line reads "<token> <store key>"; one that does not parse, or whose token is not positive,
    // is skipped.
    if (fields >> token >> store && token > 0) tokens_[store].insert(token);
  }
}

std::string OwnClaims::StoreKey(const std::string& host, const std::string& database,
                                const std::string& co, const std::string& branch) {
  // The line breaks keep "ab" + "c" apart from "a" + "bc". The key is a hash in hex digits without
  // blanks, so the constructor can read it back as one word.
  return fmt::format("{:016x}", StableHash(Trim(host) + "\n" + Trim(database) + "\n" + Trim(co) +
                                           "\n" + Trim(branch)));
}

bool OwnClaims::Save(const std::map<std::string, std::set<long long>>& tokens,
                     std::string* error) const {
  std::string text;
  for (const auto& [store, set] : tokens) {
    for (long long token : set) text += fmt::format("{} {}\n", token, store);
  }
  const std::string reason = ReplaceSynced(path_, text, 0600);
  // `error` is written only on failure and must not be null then.
  if (!reason.empty()) *error = "cannot write " + path_ + ": " + reason;
  return reason.empty();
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
  // For an unknown store, next[store] creates an empty set, which the next line erases again along
  // with any store left without tokens.
  for (long long token : tokens) next[store].erase(token);
  if (next[store].empty()) next.erase(store);
  if (!Save(next, error)) return false;
  tokens_ = std::move(next);
  return true;
}

}  // namespace halhq
