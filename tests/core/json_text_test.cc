// The JSON writer: bytes that are not UTF-8 become U+FFFD, wherever they
// stand (a value, a key, the end of a text), and valid text is written as
// nlohmann::json writes it.
#include "core/json_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace halhq {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Case {
  std::string text, valid;
};

// Each bad byte is one U+FFFD; a byte that only ends a sequence wrongly
// ("(" after a lead byte) is kept.
const Case kCases[] = {
    {"GR\xC3(", std::string("GR") + kReplacement + "("},
    {"\xFF", kReplacement},
    {"end\xE2\x82", std::string("end") + kReplacement},  // a character cut short
    {"\xC0\xAF", std::string(kReplacement) + kReplacement},  // an overlong '/'
    {"\xED\xA0\x80", std::string(kReplacement) + kReplacement + kReplacement},  // a surrogate
    {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {"Main Street \"1\"\n", "Main Street \"1\"\n"},
    {"", ""},
};

TEST(JsonTextTest, InvalidBytesBecomeTheReplacementCharacter) {
  for (const Case& c : kCases) {
    const std::string text = JsonText({{"value", c.text}, {c.text, 1}});
    const nlohmann::json back = nlohmann::json::parse(text);
    EXPECT_EQ(back["value"], c.valid) << text;
    EXPECT_EQ(back[c.valid], 1) << text;
    EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.text;
  }
}

TEST(JsonTextTest, ValidTextIsWrittenAsTheLibraryWritesIt) {
  const nlohmann::json value = {{"store", "Caf\xC3\xA9 \"one\"\n"},
                                {"figures", {{"failed", 3}, {"amount", 12.5}}},
                                {"none", nullptr},
                                {"list", {1, "two"}}};
  EXPECT_EQ(JsonText(value), value.dump());
  EXPECT_EQ(JsonText(value, 1), value.dump(1));
  EXPECT_EQ(JsonText(value, 2), value.dump(2));
  EXPECT_EQ(JsonText({{"a", "GR\xC3("}}, 2),
            std::string("{\n  \"a\": \"GR") + kReplacement + "(\"\n}");
}

}  // namespace
}  // namespace halhq
