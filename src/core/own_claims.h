// The claim tokens of this server, kept in a file of its home folder so that
// they survive a crash or a kill: a claim's token is written (and synced)
// before the claim, and struck off once none of the claim's triggers is left
// claimed. At the next claim on the same store, triggers still claimed under
// an earlier token of this server are its own leftovers (the run that held
// them is gone) and go back to waiting at once, without the fifteen minutes
// that protect other servers' claims.
//
//   halHQServer.claims, one token a line with the key of its store:
//   4711342 9c1f0e7a2b3d4c5e
//
// A store's key is a hash of its host, database, company and branch. The file
// is only ever read and written whole (written beside and renamed over), so
// a crash while writing leaves the old or the new list, never a mix. One
// object serves the whole process; its members are guarded by its mutex.
#ifndef HALHQ_CORE_OWN_CLAIMS_H_
#define HALHQ_CORE_OWN_CLAIMS_H_

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace halhq {

inline constexpr const char* kOwnClaimsFileName = "halHQServer.claims";

class OwnClaims {
 public:
  // Reads `path`; a missing or unreadable file (a symbolic link is never
  // followed) holds no token, unreadable lines are skipped.
  explicit OwnClaims(std::string path);

  // The key of a store's queue.
  static std::string StoreKey(const std::string& host, const std::string& database,
                              const std::string& co, const std::string& branch);

  // Records `token` for `store` and syncs the file. False (with *error) when
  // the file cannot be written: the caller must not claim with the token.
  bool Add(const std::string& store, long long token, std::string* error);

  // The tokens recorded for `store`, in order.
  std::vector<long long> Tokens(const std::string& store) const;

  // Strikes `tokens` of `store` off. False (with *error) when the file cannot
  // be written; the tokens stay known in memory and on disk, and are freed
  // again later (freeing is harmless when nothing is left).
  bool Remove(const std::string& store, const std::vector<long long>& tokens, std::string* error);

  const std::string& path() const { return path_; }

 private:
  bool Save(const std::map<std::string, std::set<long long>>& tokens, std::string* error) const;

  const std::string path_;
  mutable std::mutex mutex_;                          // guards tokens_ and the file
  std::map<std::string, std::set<long long>> tokens_;  // store key -> tokens
};

}  // namespace halhq

#endif  // HALHQ_CORE_OWN_CLAIMS_H_
