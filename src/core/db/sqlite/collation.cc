#include "core/db/sqlite/collation.h"

#include <sqlite3.h>

#include "core/ascii_case.h"

namespace halhq::db::sqlite {
namespace {

// Older files name this collation for what NOCASE is now.
constexpr const char* kEarlierCollation = "HALCI";

// SQLite's NOCASE rule after the trailing blanks are dropped: ASCII letters
// fold, the first differing byte decides (a NUL byte ends the comparison, as
// in NOCASE), then the shorter text comes first. Keeping NOCASE's exact rule
// is what makes an index valid for both kinds of connection.
int CompareServerText(void*, int len_a, const void* a, int len_b, const void* b) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  while (len_a > 0 && pa[len_a - 1] == ' ') --len_a;
  while (len_b > 0 && pb[len_b - 1] == ' ') --len_b;
  const int n = len_a < len_b ? len_a : len_b;
  int i = 0;
  while (i < n && pa[i] != 0 && kUpperToLower[pa[i]] == kUpperToLower[pb[i]]) ++i;
  int diff = i < n ? kUpperToLower[pa[i]] - kUpperToLower[pb[i]] : 0;
  return diff != 0 ? diff : len_a - len_b;
}

bool Register(sqlite3* db, const char* name) {
  return sqlite3_create_collation(db, name, SQLITE_UTF8, nullptr, CompareServerText) ==
         SQLITE_OK;
}

}  // namespace

bool RegisterServerComparison(sqlite3* db) {
  return Register(db, kTextCollation) && Register(db, kEarlierCollation);
}

}  // namespace halhq::db::sqlite
