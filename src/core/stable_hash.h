// A 64-bit hash of a text that is the same in every build and on every
// machine (FNV-1a), for names and keys kept on disk.
#ifndef HALHQ_CORE_STABLE_HASH_H_
#define HALHQ_CORE_STABLE_HASH_H_

#include <cstdint>
#include <string>

namespace halhq {

inline uint64_t StableHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace halhq

#endif  // HALHQ_CORE_STABLE_HASH_H_
