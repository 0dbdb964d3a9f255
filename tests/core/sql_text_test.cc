/*
 * Checks SQL text helpers against literal expected results, and checks floating-point formatting
 * and rounding a second time against a computation built on snprintf. Quoting is tested in both
 * directions, so what one helper writes the other must read back. The two comparison tests collect
 * hand-picked edge values and seeded random ones in a vector, then stop at the first disagreement.
 * The tests share no state and can run in any order.
 */
#include "core/sql_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace halhq {
namespace {

// Two quotes become six: doubling the inner ones gives four, and the enclosing pair adds two. An
// empty text still yields a literal, the bare pair.
TEST(QuotedStrTest, DoublesInnerQuotes) {
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(QuotedStr("''"), "''''''");
  EXPECT_EQ(QuotedStr("'a"), "'''a'");
  EXPECT_EQ(QuotedStr("a'"), "'a'''");
  EXPECT_EQ(QuotedStr("it's Tom's"), "'it''s Tom''s'");
}

// A literal reads back as the text it quotes; a text that is not a whole
// literal (a quote missing at an end, an inner quote not doubled) is refused.
TEST(UnquotedStrTest, ReadsBackWhatQuotedStrWrites) {
  for (const char* text : {"", "O'Brien", "''", "'a", "a'", "it's Tom's", "a b;c"}) {
    std::string read = "unchanged";
    ASSERT_TRUE(UnquotedStr(QuotedStr(text), &read)) << text;
    EXPECT_EQ(read, text);
  }
  // In 'abc'' the last two quotes count as one doubled inner quote, so nothing closes the literal.
  // A lone quote cannot both open and close one.
  for (const char* not_literal : {"", "'", "abc", "'abc", "abc'", "'a'b'", "'abc''", "'''"}) {
    std::string read = "unchanged";
    EXPECT_FALSE(UnquotedStr(not_literal, &read)) << not_literal;
    EXPECT_EQ(read, "unchanged");
  }
}

// Case is folded for ASCII letters alone, whatever the program's locale.
TEST(CaseFoldTest, AsciiLettersOnly) {
  EXPECT_EQ(FoldedText("StockCode_01 Ab"), "stockcode_01 ab");
  EXPECT_EQ(UpperCase("StockCode_01 ab"), "STOCKCODE_01 AB");
  // In ASCII these four signs sit right beside the letter ranges, @ before A, [ after Z, ` before
  // a and { after z, so a range check off by one would change them.
  EXPECT_EQ(UpperCase("\xC3\xA4@[`{"), "\xC3\xA4@[`{");
  EXPECT_EQ(FoldedText("\xC3\x84@[`{"), "\xC3\x84@[`{");
  EXPECT_TRUE(SameText("StockCode", "STOCKCODE"));
  EXPECT_FALSE(SameText("@", "`"));  // differ by the 0x20 bit, not letters
  EXPECT_FALSE(SameText("[", "{"));
  // These single bytes also differ by 0x20 alone and are two cases of one letter in Latin-1, so
  // folding by locale could make them equal.
  EXPECT_FALSE(SameText("\xC4", "\xE4"));
}

// A cut counts characters, never bytes, and never splits one.
TEST(Utf8PrefixTest, CutsWholeCharacters) {
  struct Case {
    const char* text;
    size_t width;
    const char* prefix;
  };
  // At width 2 the accented letter and the t take three bytes; a cut by bytes would lose the t. A
  // width past the end gives the whole text.
  const Case cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"abc", 0, ""},
      {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
      {"\xC3\xA9t\xC3\xA9", 3, "\xC3\xA9t\xC3\xA9"},  // 5 bytes, 3 characters
      {"\xC3\xA9t\xC3\xA9", 4, "\xC3\xA9t\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
      {"", 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Prefix(c.text, c.width), c.prefix) << c.text << " " << c.width;
    EXPECT_EQ(Utf8Left(c.text, c.width), c.prefix) << c.text << " " << c.width;
  }
}

struct FloatCase {
  double value;
  const char* text;
};

class FloatToStrTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatToStrTest, WritesShortestFifteenDigitForm) {
  EXPECT_EQ(FloatToStr(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, FloatToStrTest,
    ::testing::Values(FloatCase{100 - 30.1, "69.9"}, FloatCase{115.0, "115"},
                      FloatCase{0.1 + 0.2, "0.3"}, FloatCase{-0.5, "-0.5"},
                      FloatCase{0.0, "0"}, FloatCase{-0.0, "0"},
                      FloatCase{1234567.891, "1234567.891"}, FloatCase{0.00001, "0.00001"},
                      FloatCase{1e15, "1000000000000000"},
                      FloatCase{1e17 + 16, "100000000000000000"},
                      FloatCase{1234567890123456.0, "1234567890123460"},
                      FloatCase{-4503599627370497.0, "-4503599627370500"},
                      FloatCase{123456789012.345678, "123456789012.346"}));

// The rule written with printf: the exponent of the value rounded to 15
// significant digits sets the decimals of the plain form, whose trailing
// zeros go; a whole number of more digits is its 15 digits and zeros.
std::string FifteenDigits(double value) {
  if (value == 0) return "0";
  // The longest text comes from 5e-324, printed below with 14 + 324 = 338 decimals.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  // The exponent is read after rounding so that a carry counts: 99999999999999.99 becomes
  // 1.00000000000000e+14, which gives 14 rather than 13.
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  if (exponent >= 14) {
    std::string digits(buf, std::strchr(buf, 'e'));
    digits.erase(digits.find('.'), 1);
    // 1234567890123456 has exponent 15, so its rounded digits 123456789012346 get one zero; at
    // exponent 14 none is added.
    return digits + std::string(static_cast<size_t>(exponent - 14), '0');
  }
  std::snprintf(buf, sizeof buf, "%.*f", 14 - exponent, value);
  std::string out = buf;
  // The point stops the stripping, so 10.0000000000000 ends as 10 and keeps the zero of its whole
  // part.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out == "-0" ? "0" : out;
}

TEST(FloatToStrTest, AgreesWithTheRuleOverAmountsAndAllMagnitudes) {
  std::mt19937_64 random(20261217);
  std::vector<double> values = {0.30000000000000004, 999999999999999.9, 99999999999999.99,
                                9.999999999999995,   1e-5,              5e-324,
                                2.2250738585072014e-308, 1e-310,       -123.456,
                                4503599627370495.5,  1e300,             0.1 * 3,
                                -0.0001,             0.0012,            0.00005,
                                99999999999.9999,    -99999999999.9999, 1e11};
  std::uniform_int_distribution<long long> cents(-100000000000LL, 100000000000LL);
  std::uniform_int_distribution<long long> ten_thousandths(-1000000000000000LL,
                                                           1000000000000000LL);
  std::uniform_real_distribution<double> exponent(-30, 20), unit(0, 1);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(static_cast<double>(cents(random)) / 100);
    values.push_back(static_cast<double>(ten_thousandths(random)) / 10000);
    values.push_back(static_cast<double>(ten_thousandths(random) % 100000) / 10000);
    values.push_back(static_cast<double>(cents(random) % 100000) / 1000 *
                     (static_cast<double>(cents(random) % 10000) / 100));  // quantity x price
    // Drawing the exponent evenly gives tiny and huge magnitudes equal weight; drawing the value
    // itself would leave almost none below 1.
    values.push_back((unit(random) < 0.5 ? -1 : 1) * std::pow(10.0, exponent(random)));
  }
  for (double v : values) ASSERT_EQ(FloatToStr(v), FifteenDigits(v)) << std::hexfloat << v;
}

struct RoundCase {
  int digits;
  double value;
  double expected;
};

class RoundDigitsTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundDigitsTest, RoundsStoredValueTiesToEven) {
  EXPECT_DOUBLE_EQ(RoundDigits(GetParam().digits, GetParam().value), GetParam().expected);
}

// 2.675 is stored just below the tie and goes down, while 0.125 and 0.375 are exact ties and go to
// the even digit, 0.12 and 0.38. A negative digit count acts as its magnitude. The smallest int
// has no positive counterpart, yet it must still give 1/3 back.
INSTANTIATE_TEST_SUITE_P(Cases, RoundDigitsTest,
                         ::testing::Values(RoundCase{2, 2.675, 2.67}, RoundCase{2, 0.125, 0.12},
                                           RoundCase{2, 0.375, 0.38}, RoundCase{-2, 1.005, 1.0},
                                           RoundCase{0, 2.5, 2.0}, RoundCase{0, 3.5, 4.0},
                                           RoundCase{2, -1.235, -1.24},
                                           RoundCase{3, 115.0749, 115.075},
                                           RoundCase{std::numeric_limits<int>::min(), 1.0 / 3,
                                                     1.0 / 3}));

// The rule written with printf: the stored value written with the digits'
// decimals and read back.
TEST(RoundDigitsTest, AgreesWithPrintfOverAmountsAndTies) {
  std::mt19937_64 random(20261217);
  std::uniform_int_distribution<long long> thousandths(-100000000000LL, 100000000000LL);
  std::uniform_int_distribution<int> digits(-4, 6);
  std::uniform_real_distribution<double> exponent(-12, 15), unit(0, 1);
  std::vector<std::pair<int, double>> cases = {{2, 2.675}, {2, 0.125}, {0, 0.5}, {0, -2.5},
                                               {3, 1e300}, {20, 1e-300}, {25, 1.0 / 3}};
  for (int i = 0; i < 20000; ++i) {
    cases.emplace_back(digits(random), static_cast<double>(thousandths(random)) / 1000);
    // Eighths are exact in binary, so 0.125 at two digits or 0.5 at none is a true tie.
    cases.emplace_back(digits(random), static_cast<double>(thousandths(random)) / 8);  // ties
    cases.emplace_back(digits(random),
                       (unit(random) < 0.5 ? -1 : 1) * std::pow(10.0, exponent(random)));
  }
  for (const auto& [n, value] : cases) {
    char text[400];
    // The sign of the digit count is dropped and counts above 20 act as 20, so the case with 25 is
    // compared at twenty decimals.
    std::snprintf(text, sizeof text, "%.*f", std::min(std::abs(n), 20), value);
    // Equality is exact here, but -0 equals 0, so the sign of a zero result is not checked.
    ASSERT_EQ(RoundDigits(n, value), std::strtod(text, nullptr))
        << n << " digits of " << std::hexfloat << value;
  }
}

// Negative seconds give zero, and hours run on past a day: 360061 is 100 hours, 1 minute and 1
// second. Reading back accepts a one-digit hour, 7 * 3600 + 5 * 60 + 9 = 25509, and takes blank
// text as 0.
TEST(TimeTextTest, SecondsAndTimes) {
  EXPECT_EQ(SecsToTime(59), "00:00:59");
  EXPECT_EQ(SecsToTime(-5), "00:00:00");
  EXPECT_EQ(SecsToTime(0), "00:00:00");
  EXPECT_EQ(SecsToTime(36000 - 900), "09:45:00");
  EXPECT_EQ(SecsToTime(360000 + 61), "100:01:01");
  EXPECT_EQ(TimeToSecs("7:05:09"), 25509);
  EXPECT_EQ(TimeToSecs("10:16:00"), 36960);
  EXPECT_EQ(TimeToSecs("   "), 0);
}

// The number given to QuotedList acts as the index of the last item taken, not as a count: 2
// yields three items and 0 yields one.
TEST(ListTextTest, QuotedListPadAndCut) {
  EXPECT_EQ(QuotedList({"a", "b", "c"}, 2), "'a', 'b', 'c'");
  EXPECT_EQ(QuotedList({"a"}, 0), "'a'");
  EXPECT_EQ(QuotedList({"a", "b"}, 0), "'a'");
  EXPECT_EQ(PadLeft("7", '0', 2), "07");
  EXPECT_EQ(PadLeft("123", '0', 2), "123");
  // With "N" the inner blank goes as well; with "Y" only the leading one does. Without the
  // delimiter the whole text is returned.
  EXPECT_EQ(TextUpTo(" A B-C", '-', "N"), "AB");
  EXPECT_EQ(TextUpTo(" A B-C", '-', "Y"), "A B");
  EXPECT_EQ(TextUpTo("ABC", '-', "Y"), "ABC");
  EXPECT_EQ(DateOnly("2025/03/02 08:04:09"), "2025/03/02");
  EXPECT_EQ(DateOnly("2025/03/02"), "2025/03/02");
}

TEST(BlankTest, ControlCharactersCountAsBlank) {
  EXPECT_TRUE(IsBlank(" \t\r\n"));
  EXPECT_FALSE(IsBlank(" x "));
  EXPECT_EQ(Trim("\t x \r"), "x");
  EXPECT_TRUE(SameText("co", "CO"));
  EXPECT_FALSE(SameText("co", "COX"));
}

}  // namespace
}  // namespace halhq
