// The excerpt of an outside text kept in a log line or a column: what it
// escapes, what it passes on and where it cuts.
#include "infinity/text_excerpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halhq {
namespace {

// Feeds TextExcerpt short and very long texts and compares the result byte for byte, then checks
// HasControlCharacter by itself. The limit passed in applies to the escaped text, while the length
// in the cut note is that of the original.
struct ExcerptCase {
  std::string name;
  std::string text;
  std::string excerpt;
};

TEST(TextExcerptTest, ControlCharactersAndInvalidUtf8AreEscaped) {
  const std::vector<ExcerptCase> cases = {
      {"plain", R"({"status":"404","errorMessage":"Unknown \/ partner"})",
       R"({"status":"404","errorMessage":"Unknown \/ partner"})"},
      {"line breaks and tab", "a\r\nb\tc", "a\\r\\nb\\tc"},
      {"NUL, escape and DEL", std::string("a\0b\x1b[2J\x7f", 8), "a\\x00b\\x1B[2J\\x7F"},
      {"accented and other scripts pass", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"C1 control NEL", "a\xc2\x85z", "a\\u0085z"},
      {"U+00A0 is no control", "a\xc2\xa0z", "a\xc2\xa0z"},
      {"stray continuation byte", "a\x80z", "a\\x80z"},
      {"Latin-1 byte", "caf\xe9!", "caf\\xE9!"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"overlong three bytes", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
      {"surrogate half", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"character cut at the end", "ok\xe2\x82", "ok\\xE2\\x82"},
      {"empty", "", ""}};
  for (const ExcerptCase& c : cases) {
    EXPECT_EQ(TextExcerpt(c.text, 4096), c.excerpt) << c.name;
    // Escapes are plain ASCII and a backslash is not escaped again, so a text can pass through
    // twice unchanged.
    EXPECT_EQ(TextExcerpt(c.excerpt, 4096), c.excerpt) << c.name << ": an excerpt of an excerpt";
  }
}

TEST(TextExcerptTest, LongTextIsCutOnAWholeCharacterOrEscapeWithItsLength) {
  const std::string text = "ab\xc3\xa9\n" + std::string(100, 'z');  // 105 bytes
  EXPECT_EQ(TextExcerpt(text, 3), "ab ...[cut: 105 bytes]");  // not half of the "é"
  EXPECT_EQ(TextExcerpt(text, 4), "ab\xc3\xa9 ...[cut: 105 bytes]");
  EXPECT_EQ(TextExcerpt(text, 5), "ab\xc3\xa9 ...[cut: 105 bytes]");  // not half of "\n"
  EXPECT_EQ(TextExcerpt(text, 6), "ab\xc3\xa9\\n ...[cut: 105 bytes]");
  // The line break grows from one byte to two, so 105 bytes need a limit of 106.
  EXPECT_EQ(TextExcerpt(text, 106), "ab\xc3\xa9\\n" + std::string(100, 'z'));  // fits whole

  const std::string reply(5 * 1024 * 1024, '\x01');
  const std::string excerpt = TextExcerpt(reply, kReplyExcerptBytes);
  // Each byte becomes a four-byte escape, so 1024 of them fill the 4096 exactly.
  EXPECT_EQ(excerpt.size(), 4096 + std::string(" ...[cut: 5242880 bytes]").size());
  EXPECT_EQ(excerpt.substr(0, 8), "\\x01\\x01");
}

TEST(TextExcerptTest, ControlCharacterTest) {
  EXPECT_FALSE(HasControlCharacter("store1 caf\xc3\xa9"));
  for (const char* text : {"a\rb", "a\nb", "a\tb", "\x7f", "\x1b"}) {
    EXPECT_TRUE(HasControlCharacter(text)) << text;
  }
  // The length is given so that the NUL is inside the string.
  EXPECT_TRUE(HasControlCharacter(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace halhq
