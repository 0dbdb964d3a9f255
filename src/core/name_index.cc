#include "core/name_index.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/sql_text.h"

namespace halhq {

namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
// Setting each byte's 0x20 bit makes an upper-case letter its lower case (and
// merges a few other pairs of characters, which only costs a comparison).
constexpr uint64_t kCaseBits = 0x2020202020202020ULL;

uint64_t EightBytes(const char* at) {
  uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes | kCaseBits;
}

// The bytes of a name shorter than eight in one word: from four characters on,
// its first and last four (they overlap below eight); below four, its first,
// middle and last character.
uint64_t ShortWord(const char* at, size_t size) {
  uint64_t word = 0;
  if (size >= 4) {
    uint32_t first, last;
    std::memcpy(&first, at, sizeof first);
    std::memcpy(&last, at + size - 4, sizeof last);
    word = first | (static_cast<uint64_t>(last) << 32);
  } else if (size > 0) {
    word = static_cast<unsigned char>(at[0]) |
           (static_cast<uint64_t>(static_cast<unsigned char>(at[size / 2])) << 8) |
           (static_cast<uint64_t>(static_cast<unsigned char>(at[size - 1])) << 16);
  }
  return word | kCaseBits;
}

}  // namespace

// Names are short and mostly differ in their length, first or last eight
// characters (a table's columns share the table's name as their start), so
// those alone make the hash: two words of a name of eight characters or more,
// one word holding every character of a shorter one.
size_t NameIndex::HashOf(std::string_view name) {
  uint64_t h = (name.size() + 1) * kMultiplier;
  if (name.size() >= 8) {
    h = (h ^ EightBytes(name.data())) * kMultiplier;
    h = (h ^ EightBytes(name.data() + name.size() - 8)) * kMultiplier;
  } else {
    h = (h ^ ShortWord(name.data(), name.size())) * kMultiplier;
  }
  return static_cast<size_t>(h ^ (h >> 32));  // the low bits pick the slot
}

size_t NameIndex::SlotOf(std::string_view name, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.used) return at;
    // Names are mostly asked for as they were added: the plain comparison
    // settles those without folding case.
    if (slot.hash == hash && (slot.name == name || SameText(slot.name, name))) return at;
  }
}

void NameIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  for (Slot& slot : old) {
    if (slot.used) slots_[SlotOf(slot.name, slot.hash)] = std::move(slot);
  }
}

void NameIndex::Add(std::string name, int value) {
  if (2 * (count_ + 1) > slots_.size()) Grow();
  const size_t hash = HashOf(name);
  Slot& slot = slots_[SlotOf(name, hash)];
  if (slot.used) return;
  slot = {std::move(name), hash, value, true};
  ++count_;
}

const int* NameIndex::Find(std::string_view name) const {
  if (count_ == 0) return nullptr;
  const Slot& slot = slots_[SlotOf(name, HashOf(name))];
  return slot.used ? &slot.value : nullptr;
}

}  // namespace halhq
