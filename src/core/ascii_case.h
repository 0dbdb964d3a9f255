// The library's one ASCII case fold: a table that maps each byte to its
// lower case (A-Z to a-z, every other byte to itself), used by every
// comparison of names, codes and SQL words that ignores case, and by the
// SQLite text comparison. Names and codes are ASCII; no comparison hangs on
// the program's locale.
//
//   FoldCase('Q') == 'q';  FoldCase('_') == '_';  FoldCase('\xC4') == '\xC4'
#ifndef HALHQ_CORE_ASCII_CASE_H_
#define HALHQ_CORE_ASCII_CASE_H_

#include <array>

namespace halhq {

inline constexpr std::array<unsigned char, 256> kUpperToLower = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return table;
}();

// The lower case of an ASCII letter; any other byte as it is.
constexpr char FoldCase(char c) {
  return static_cast<char>(kUpperToLower[static_cast<unsigned char>(c)]);
}

// The upper case of an ASCII letter; any other byte as it is. For text
// shown or stored in upper case; comparisons fold with FoldCase.
constexpr char UpperOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

}  // namespace halhq

#endif  // HALHQ_CORE_ASCII_CASE_H_
