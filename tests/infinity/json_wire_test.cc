// The wire form of the documents the loyalty platform receives.
#include "infinity/json_wire.h"

#include <gtest/gtest.h>

namespace halhq {
namespace {

using nlohmann::ordered_json;

// Whole values gain ".0", so 100 becomes "100.0"; negative zero loses its sign, and 100000000 must
// not turn into exponent form.
TEST(JsonWireTest, TwoDecimalNumbersKeepAPoint) {
  const std::vector<std::pair<double, std::string>> cases = {
      {12.5, "12.5"},     {100, "100.0"},   {0, "0.0"},      {-3, "-3.0"},
      {-0.0, "0.0"},      {0.1, "0.1"},     {115.99, "115.99"}, {-115, "-115.0"},
      {1234567.89, "1234567.89"}, {100000000, "100000000.0"}, {0.05, "0.05"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(WireNumber(value), text) << value;
}

TEST(JsonWireTest, StringsEscapeSolidusControlAndNonAscii) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a/b", R"("a\/b")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x01\x1f", 2), R"("\u0001\u001F")"},
      {"\x7f", "\"\x7f\""},
      {"Caf\xc3\xa9 M\xc3\xbcller", R"("Caf\u00E9 M\u00FCller")"},
      {"\xe2\x82\xac", R"("\u20AC")"},
      {"\xf0\x9f\x98\x80", R"("\uD83D\uDE00")"},
      {"bad \xe9 byte", R"("bad \u00E9 byte")"}};
  for (const auto& [text, wire] : cases) EXPECT_EQ(WireString(text), wire) << wire;
}

// The stored type decides the number format: 100.0 is a double and keeps its point, while the
// integers -2 and 0 get none. Keys stay in the order they were added, not sorted.
TEST(JsonWireTest, DocumentIsCompactInInsertionOrder) {
  ordered_json doc = ordered_json::object();
  doc["zeta"] = "last/first";
  doc["amount"] = 100.0;
  doc["quantity"] = -2;
  doc["change"] = 0;
  doc["list"] = ordered_json::array({1.5, "x", true, nullptr});
  doc["empty"] = ordered_json::object();
  EXPECT_EQ(WireText(doc),
            R"({"zeta":"last\/first","amount":100.0,"quantity":-2,"change":0,)"
            R"("list":[1.5,"x",true,null],"empty":{}})");
}

}  // namespace
}  // namespace halhq
