#include "core/name_index.h"

#include <utility>

#include "core/sql_text.h"

namespace halhq {

size_t NameIndex::HashOf(std::string_view name) {
  size_t h = 14695981039346656037ULL;  // FNV-1a over the upper-case letters
  for (char c : name) h = (h ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ULL;
  return h ^ (h >> 29);  // the low bits pick the slot: mix the high ones in
}

size_t NameIndex::SlotOf(std::string_view name, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.used || (slot.hash == hash && SameText(slot.name, name))) return at;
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
