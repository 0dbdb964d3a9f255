// The escaped form of an outside text: what is escaped (controls, DEL, C1,
// bytes that are not UTF-8), what passes as it is (printable ASCII, a
// backslash, valid characters of two to four bytes), and where a character
// ends.
#include "core/escaped_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halhq {
namespace {

TEST(EscapedTextTest, ControlsAndInvalidUtf8AreEscapedValidTextStays) {
  struct Case {
    const char* what;
    // A std::string because a case may hold a NUL: the C0 case gives its length, 8, since a plain
    // literal would end at its first byte.
    std::string text;
    std::string escaped;
  };
  const std::vector<Case> cases = {
      {"a forged log line", "D1\n  [02/03-09:05:07]  Summary [s1] : claimed 0",
       "D1\\n  [02/03-09:05:07]  Summary [s1] : claimed 0"},
      {"CR, CRLF and tab", "a\rb\r\nc\td", "a\\rb\\r\\nc\\td"},
      {"NUL, ESC and the other C0 controls", std::string("\0\x01\x1b[31m\x1f", 8),
       "\\x00\\x01\\x1B[31m\\x1F"},
      {"DEL", "a\x7f", "a\\x7F"},
      {"C1 controls from U+0080 to U+009F", "\xc2\x80\xc2\x85\xc2\x9b\xc2\x9f",
       "\\u0080\\u0085\\u009B\\u009F"},
      {"U+00A0 is the first character after them", "\xc2\xa0", "\xc2\xa0"},
      {"two, three and four bytes", "caf\xc3\xa9 M\xc3\xbcller \xe4\xb8\xad \xf0\x9f\x98\x80",
       "caf\xc3\xa9 M\xc3\xbcller \xe4\xb8\xad \xf0\x9f\x98\x80"},
      {"printable ASCII and a backslash", "[HQ] \\n is two characters ~",
       "[HQ] \\n is two characters ~"},
      {"a Latin-1 byte", "GR\xc3(", "GR\\xC3("},
      {"a stray continuation byte", "\x80", "\\x80"},
      {"bytes that start no character", "\xc0\xc1\xf5\xff", "\\xC0\\xC1\\xF5\\xFF"},
      {"overlong forms", "\xc0\xaf \xe0\x80\xaf \xf0\x80\x80\xaf",
       "\\xC0\\xAF \\xE0\\x80\\xAF \\xF0\\x80\\x80\\xAF"},
      {"a surrogate half", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"a character cut off at the end", "ok\xe4\xb8", "ok\\xE4\\xB8"},
      {"a lead byte before a control", "\xc3\n", "\\xC3\\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapedText(c.text), c.escaped) << c.what;
    // Holds because a backslash is not escaped itself. The price is that the form cannot be
    // reversed: a newline and the two characters \n give the same output.
    EXPECT_EQ(EscapedText(c.escaped), c.escaped) << c.what << ": escaped twice";
  }
}

TEST(EscapedTextTest, CharacterLengthTellsWhereAValidCharacterEnds) {
  struct Case {
    std::string text;
    size_t at;
    // 0 means that no valid character starts at this offset.
    size_t length;
  };
  // A control such as a newline still counts as one character here. Offset 1 of C3 A9 falls inside
  // a character and gives 0, as do cut-off sequences and ED BF BF, which would encode a surrogate.
  const Case cases[] = {
      {"a", 0, 1},           {"\n", 0, 1},           {"\xc3\xa9", 0, 2},
      {"x\xe4\xb8\xad", 1, 3}, {"\xf0\x9f\x98\x80", 0, 4}, {"\xc3\xa9", 1, 0},
      {"\xc3", 0, 0},        {"\xe4\xb8", 0, 0},      {"\xed\xbf\xbf", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8CharacterLength(c.text, c.at), c.length) << EscapedText(c.text) << " at " << c.at;
  }
}

TEST(EscapedTextTest, APieceIsOneCharacterOrOneStrayByte) {
  // EscapedPiece moves the offset past what it consumed: from 0 to 2 over C3 A9, to 3 over FF, and
  // to 4 over the carriage return. The loop ends only because each call advances.
  const std::string text = "\xc3\xa9\xff\r";
  size_t at = 0;
  std::vector<std::string> pieces;
  while (at < text.size()) pieces.push_back(EscapedPiece(text, at));
  EXPECT_EQ(pieces, (std::vector<std::string>{"\xc3\xa9", "\\xFF", "\\r"}));
  // The loop would also stop beyond the end; equality shows that no piece ran past it.
  EXPECT_EQ(at, text.size());
}

}  // namespace
}  // namespace halhq
