#include "core/sql_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/ascii_case.h"

namespace halhq {

std::string QuotedStr(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  AppendQuoted(&out, value);
  return out;
}

void AppendQuoted(std::string* out, std::string_view value) {
  out->push_back('\'');
  // Runs between quotes are copied whole; each quote is doubled.
  size_t from = 0;
  for (size_t quote = value.find('\''); quote != std::string_view::npos;
       quote = value.find('\'', from)) {
    out->append(value.substr(from, quote + 1 - from)).push_back('\'');
    from = quote + 1;
  }
  out->append(value.substr(from)).push_back('\'');
}

// The number of at most four decimals has 15 significant digits or fewer,
// and the value differs from it by at most half a unit of the value's last
// bit, far less than half a unit of the 15th digit.
bool FourDecimalsText(double value, std::string* out) {
  if (!(std::fabs(value) < 1e11)) return false;
  const long long units = std::llround(value * 10000);
  if (static_cast<double>(units) / 10000 != value) return false;
  const long long size = units < 0 ? -units : units;
  char buf[32];
  char* end = buf;
  if (units < 0) *end++ = '-';
  end = std::to_chars(end, buf + sizeof buf, size / 10000).ptr;
  long long fraction = size % 10000;
  if (fraction != 0) {
    char digits[4];
    for (int i = 3; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    int kept = 4;
    while (digits[kept - 1] == '0') --kept;
    *end++ = '.';
    end = std::copy(digits, digits + kept, end);
  }
  out->assign(buf, end);
  return true;
}

std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0) return "0";
  std::string four;
  if (FourDecimalsText(value, &four)) return four;
  // 15 significant digits, then plain decimal notation without trailing
  // zeros. Up to 14 + 324 decimals fit in the buffer.
  char buf[400];
  // The exponent is that of the value rounded to 15 digits
  // (9.99...95 becomes 1.0e1), which sets how many decimals the plain form
  // keeps.
  const std::to_chars_result sci =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const char* mantissa_end = std::find(buf, sci.ptr, 'e');
  const char* e = mantissa_end + 1;
  if (*e == '+') ++e;
  int exponent = 0;
  std::from_chars(e, sci.ptr, exponent);
  if (exponent >= 14) {
    // A whole number of 15 digits or more: its 15 digits, then zeros (the
    // plain form of the value itself would show the binary value's digits
    // beyond the 15th: 1e17 + 16 as 100000000000000016).
    std::string out;
    for (const char* c = buf; c != mantissa_end; ++c) {
      if (*c != '.') out += *c;
    }
    return out.append(static_cast<size_t>(exponent - 14), '0');
  }
  const int decimals = 14 - exponent;
  const std::to_chars_result fixed =
      std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string out(buf, fixed.ptr);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  if (out == "-0") out = "0";
  return out;
}

bool UnquotedStr(std::string_view literal, std::string* out) {
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return false;
  const std::string_view inner = literal.substr(1, literal.size() - 2);
  std::string text;
  text.reserve(inner.size());
  for (size_t from = 0;;) {
    const size_t quote = inner.find('\'', from);
    if (quote == std::string_view::npos) {
      text.append(inner.substr(from));
      break;
    }
    if (quote + 1 >= inner.size() || inner[quote + 1] != '\'') return false;
    text.append(inner.substr(from, quote + 1 - from));
    from = quote + 2;
  }
  *out = std::move(text);
  return true;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string Counted(long long count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string SecsToTime(long long seconds) {
  if (seconds <= 0) return "00:00:00";
  long long hours = seconds / 3600;
  long long minutes = seconds / 60 - hours * 60;
  return PadLeft(std::to_string(hours), '0', 2) + ":" +
         PadLeft(std::to_string(minutes), '0', 2) + ":" +
         PadLeft(std::to_string(seconds % 60), '0', 2);
}

long long TimeToSecs(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) return 0;
  size_t colon = t.find(':');
  std::string hours = t.substr(0, colon);
  std::string minutes = colon == std::string::npos ? "" : t.substr(colon + 1, 2);
  std::string seconds = t.size() >= 2 ? t.substr(t.size() - 2) : t;
  return std::atoll(hours.c_str()) * 3600 + std::atoll(minutes.c_str()) * 60 +
         std::atoll(seconds.c_str());
}

std::string PadLeft(std::string_view text, char fill, size_t width) {
  if (width <= text.size()) return std::string(text);
  return std::string(width - text.size(), fill) + std::string(text);
}

std::string QuotedList(const std::vector<std::string>& items, int high) {
  std::string out;
  for (int i = 0; i <= high && i < static_cast<int>(items.size()); ++i) {
    if (i > 0) out += ", ";
    out += QuotedStr(items[static_cast<size_t>(i)]);
  }
  return out;
}

std::string TextUpTo(std::string_view text, char stop, std::string_view mode) {
  std::string_view head = text.substr(0, text.find(stop));
  std::string out;
  for (char c : head) {
    if (mode == "N" && c == ' ') continue;
    out += c;
  }
  return Trim(out);
}

std::string DateOnly(std::string_view text) { return std::string(text.substr(0, text.find(' '))); }

double RoundDigits(int n, double x) {
  // Compared before std::abs, which has no value for the smallest int.
  const int d = n < -20 || n > 20 ? 20 : std::abs(n);
  // Writing with d decimals rounds the exact stored binary value, an exact
  // tie going to the even digit, as printf's "%.*f" does; multiplying by
  // 10^d first would round twice.
  if (!std::isfinite(x)) return x;
  char text[400];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, d);
  double rounded = 0;
  std::from_chars(text, written.ptr, rounded);
  return rounded;
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\t') {
      line += c;
    } else if (!line.empty() && line.back() != ' ') {
      line += ' ';
    }
  }
  return Trim(line);
}

std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

bool IsBlank(std::string_view text) { return Trim(text).empty(); }

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperOf(c);
  return out;
}

std::string FoldedText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldCase(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

std::string LeftStr(std::string_view text, size_t width) {
  return std::string(text.substr(0, width));
}

std::string_view Utf8Prefix(std::string_view text, size_t width) {
  if (text.size() <= width) return text;  // never more characters than bytes
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == width) {
      return text.substr(0, i);
    }
  }
  return text;
}

std::string Utf8Left(std::string_view text, size_t width) {
  return std::string(Utf8Prefix(text, width));
}

}  // namespace halhq
