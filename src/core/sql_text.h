// How values become SQL text, and the small text routines every writer uses.
//
//   QuotedStr("O'Brien")           -> 'O''Brien'
//   FloatToStr(100 - 30.1)         -> 69.9
//   QuotedList({"a", "b", "c"}, 2) -> 'a', 'b', 'c'
#ifndef HALHQ_CORE_SQL_TEXT_H_
#define HALHQ_CORE_SQL_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace halhq {

// The value between single quotes, each inner single quote doubled. The one
// way any value goes into statement text.
std::string QuotedStr(std::string_view value);
// The same quoted text appended to *out, for builders of long statements
// that would otherwise copy each value twice.
void AppendQuoted(std::string* out, std::string_view value);

// The general number-to-text form of amounts in SQL and messages: at most 15
// significant digits, the shortest form, "." as decimal point, never an
// exponent (69.9, 115, -0.5, 0.00001, 1e17 + 16 as 100000000000000000); 0
// for a value that is not finite.
std::string FloatToStr(double value);

// The plain decimal text of `value` ("11.5", "-0.0012", "10") when it is the
// double nearest to a number of at most four decimals below 1e11 in size,
// as amounts and quantities mostly are: that number is the value rounded to
// 15 significant digits. False, with *out unspecified, for any other value.
bool FourDecimalsText(double value, std::string* out);

// The text a complete quoted literal stands for, the inverse of QuotedStr
// ('it''s' gives it's); false, with *out untouched, when `literal` is not
// one (no quote at both ends, or a quote inside that is not doubled).
bool UnquotedStr(std::string_view literal, std::string* out);

// Decimal text of an integer.
std::string IntToStr(long long value);

// "1 failed trigger", "3 failed triggers": `count` and `noun`, with an "s"
// unless the count is 1.
std::string Counted(long long count, std::string_view noun);

// "hh:mm:ss" of a count of seconds; 0 or less gives "00:00:00"; hours of 100
// and more keep all their digits.
std::string SecsToTime(long long seconds);

// Seconds of "h:mm:ss": hours before the first ":", minutes the two characters
// after it, seconds the last two. A blank text gives 0; a text that is not a
// time in these places gives 0 for the part that is not a number.
long long TimeToSecs(std::string_view text);

// `fill` repeated up to `width` characters before `text`; a text at least
// `width` long comes back unchanged.
std::string PadLeft(std::string_view text, char fill, size_t width);

// Items 0..high each quoted, separated by ", ". Used to build IN lists.
std::string QuotedList(const std::vector<std::string>& items, int high);

// The characters before the first `stop` (all of them when there is none);
// mode "N" drops every blank, any other mode keeps inner blanks; trimmed.
std::string TextUpTo(std::string_view text, char stop, std::string_view mode);

// The characters before the first blank.
std::string DateOnly(std::string_view text);

// `x` rounded to |n| decimals (at most 20); a tie goes to the even digit of the
// stored binary value: 2.675 -> 2.67, 0.125 -> 0.12.
double RoundDigits(int n, double x);

// Surrounding blanks and control characters removed.
std::string Trim(std::string_view text);
// `text` on one line: line breaks and tabs become blanks (one where a break
// stands next to a blank, or "\r\n"), surrounding blanks go.
std::string OneLine(const std::string& text);
// True when Trim(text) is empty.
bool IsBlank(std::string_view text);
// The text with its ASCII letters in upper case (core/ascii_case.h).
std::string UpperCase(std::string_view text);
// The text with its ASCII letters folded to lower case: the key under which
// names that differ only in case are one (core/ascii_case.h).
std::string FoldedText(std::string_view text);
// Case-insensitive equality: the letters a-z equal A-Z, every other byte
// only itself (core/ascii_case.h).
bool SameText(std::string_view a, std::string_view b);
// The first `width` characters of `text`.
std::string LeftStr(std::string_view text, size_t width);
// The first `width` characters of a UTF-8 text, never splitting a character.
std::string Utf8Left(std::string_view text, size_t width);
// The same as a view into `text`.
std::string_view Utf8Prefix(std::string_view text, size_t width);

}  // namespace halhq

#endif  // HALHQ_CORE_SQL_TEXT_H_
