// Number text against printf: FloatToStr, FourDecimalsText and RoundDigits
// give what their contracts in core/sql_text.h say, written here with the C
// library's exact decimal expansion of the stored binary value.
//
// Each input is a sequence of cases: a form byte, then the case's bytes. The
// forms reach every double (its 64 bits as given) and the values amounts are
// made of (whole units over a power of ten, ties half-way between two
// decimals), where the rounding rules matter.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/sql_text.h"

namespace {

// The value rounded to 15 significant digits ("%.14e"), written plain: no
// exponent, no trailing zero, no "." without decimals; "0" for zero and for
// a value that is not finite.
std::string FifteenDigits(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", value);  // -d.dddddddddddddde+x
  const char* p = buf;
  std::string out;
  if (*p == '-') out += *p++;
  std::string digits;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits += *p;
  }
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent < 0) {
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    return out;
  }
  const size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0');
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

// The number of at most four decimals nearest to `value` ("%.4f") is the one
// whose double is `value`, if any is: below 1e11 two such numbers never
// share a double.
bool FourDecimals(double value, std::string* text) {
  if (!(std::fabs(value) < 1e11)) return false;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  if (std::strtod(buf, nullptr) != value) return false;
  *text = buf;
  while (text->back() == '0') text->pop_back();
  if (text->back() == '.') text->pop_back();
  if (*text == "-0") *text = "0";
  return true;
}

// `value` written with the decimals and read back: the stored value rounded,
// an exact tie to the even digit.
double Rounded(int n, double value) {
  if (!std::isfinite(value)) return value;
  const int decimals = n < -20 || n > 20 ? 20 : std::abs(n);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return std::strtod(buf, nullptr);
}

double PowerOfTen(int exponent) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "1e%d", exponent);
  return std::strtod(buf, nullptr);
}

double NextValue(FuzzedDataProvider& in) {
  const long long units = in.ConsumeIntegral<long long>();
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: {  // any double
      const uint64_t bits = in.ConsumeIntegral<uint64_t>();
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
    case 1:  // an amount: whole units of 10^-k
      return static_cast<double>(units % 100000000000000LL) /
             PowerOfTen(in.ConsumeIntegralInRange(0, 8));
    case 2:  // half-way between two numbers of k decimals
      return (static_cast<double>(units % 10000000000LL) + 0.5) /
             PowerOfTen(in.ConsumeIntegralInRange(0, 6));
    default:  // any size, few digits
      return static_cast<double>(units % 1000) * PowerOfTen(in.ConsumeIntegralInRange(-330, 310));
  }
}

void Fail(const char* routine, double value, const std::string& got, const std::string& want) {
  std::fprintf(stderr, "%s(%a = %.17g): \"%s\", the contract gives \"%s\"\n", routine, value, value,
               got.c_str(), want.c_str());
  std::abort();
}

void Check(int n, double value) {
  const std::string text = halhq::FloatToStr(value);
  const std::string expected = FifteenDigits(value);
  if (text != expected) Fail("FloatToStr", value, text, expected);

  std::string four, four_expected = "(none)";
  const bool is_four = halhq::FourDecimalsText(value, &four);
  if (!FourDecimals(value, &four_expected)) four_expected = "(none)";
  if (!is_four) four = "(none)";
  if (four != four_expected) Fail("FourDecimalsText", value, four, four_expected);

  const double rounded = halhq::RoundDigits(n, value);
  const double want = Rounded(n, value);
  const bool same = rounded == want || (std::isnan(rounded) && std::isnan(want));
  if (!same) {
    char got_text[64], want_text[64];
    std::snprintf(got_text, sizeof got_text, "%.17g", rounded);
    std::snprintf(want_text, sizeof want_text, "%.17g", want);
    Fail(("RoundDigits " + std::to_string(n)).c_str(), value, got_text, want_text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  while (in.remaining_bytes() > 0) {
    const int n = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange(-4, 22);
    Check(n, NextValue(in));
  }
  return 0;
}
