#include "core/db/sqlite/collation.h"

#include <sqlite3.h>

#include <cctype>

namespace halhq::db::sqlite {
namespace {

int CompareHalCi(void*, int len_a, const void* a, int len_b, const void* b) {
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  while (len_a > 0 && pa[len_a - 1] == ' ') --len_a;
  while (len_b > 0 && pb[len_b - 1] == ' ') --len_b;
  int n = len_a < len_b ? len_a : len_b;
  for (int i = 0; i < n; ++i) {
    int ca = std::tolower(pa[i]);
    int cb = std::tolower(pb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return len_a == len_b ? 0 : (len_a < len_b ? -1 : 1);
}

}  // namespace

bool RegisterHalCollation(sqlite3* db) {
  return sqlite3_create_collation(db, kCollation, SQLITE_UTF8, nullptr, CompareHalCi) ==
         SQLITE_OK;
}

}  // namespace halhq::db::sqlite
