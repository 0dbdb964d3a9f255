// Names with a number each, found without regard to ASCII case: a table's
// column widths, a result's columns by name. Built once, then only read (const
// reads from several threads are safe).
//
//   NameIndex index;
//   index.Add("StockCode", 3);
//   *index.Find("STOCKCODE");  // 3
//   index.Find("Other");       // null
//
// An open-addressing table with at most half its slots used, so a look-up
// costs a hash of a few words of the name and, nearly always, one
// comparison.
#ifndef HALHQ_CORE_NAME_INDEX_H_
#define HALHQ_CORE_NAME_INDEX_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace halhq {

class NameIndex {
 public:
  // Adds `name` with `value`; a name already there keeps its first value,
  // as a search from the left would find it.
  void Add(std::string name, int value);
  // The value of `name`, null when it was never added. It stays valid while
  // the index is not added to.
  const int* Find(std::string_view name) const;
  bool Empty() const { return count_ == 0; }

 private:
  struct Slot {
    std::string name;
    size_t hash = 0;
    int value = 0;
    bool used = false;
  };

  static size_t HashOf(std::string_view name);
  // The slot of `name`: its own, or the free one where it would go.
  size_t SlotOf(std::string_view name, size_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two long
  size_t count_ = 0;
};

}  // namespace halhq

#endif  // HALHQ_CORE_NAME_INDEX_H_
