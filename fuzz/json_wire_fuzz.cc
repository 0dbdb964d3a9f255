// The JSON wire writer: any document built from the input (strings of any
// bytes, integers, doubles of every bit pattern, nested arrays and objects)
// becomes plain ASCII text that a JSON parser reads back to the document as
// infinity/json_wire.h describes it: a string's valid UTF-8 characters as
// they are, each other byte the character of its own value; a double the
// same number (one that is not finite: null).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "infinity/json_wire.h"

namespace {

using Json = nlohmann::ordered_json;

void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The bytes of a well-formed UTF-8 character at text[i], by the table of
// well-formed byte sequences of the Unicode standard (3.9, table 3-7); 0
// when there is none.
size_t WellFormed(const std::string& text, size_t i) {
  auto at = [&](size_t k) -> unsigned {
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0x100;
  };
  auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  const unsigned b0 = at(i), b1 = at(i + 1), b2 = at(i + 2), b3 = at(i + 3);
  if (b0 < 0x80) return 1;
  if (in(b0, 0xC2, 0xDF)) return in(b1, 0x80, 0xBF) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    return in(b1, lo, hi) && in(b2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return in(b1, lo, hi) && in(b2, 0x80, 0xBF) && in(b3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// What a parser reads back from the wire form of `text`.
std::string ReadBack(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = WellFormed(text, i);
    if (length == 0) {
      AppendUtf8(out, static_cast<unsigned char>(text[i]));
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s:\n%s\n", what, text.c_str());
  std::abort();
}

// The significant digits of a number's text, trailing zeros not counted.
int SignificantDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e') break;
    if (c >= '0' && c <= '9') digits += c;
  }
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? 0
                                    : static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// The fewest significant digits that read back as `value`: for each count,
// the value rounded to that many digits ("%.*e") and its two neighbours in
// the last digit (the nearest is not always inside the interval that reads
// back as the value: 2^-383 is 5.075883674631299e-116, not ...298).
int ShortestDigits(double value) {
  for (int digits = 1; digits < 17; ++digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(value));
    const char* e = std::strchr(buf, 'e');
    std::string mantissa;
    for (const char* c = buf; c != e; ++c) {
      if (*c != '.') mantissa += *c;
    }
    const long long units = std::stoll(mantissa);
    const int exponent = std::atoi(e + 1) - (digits - 1);
    for (long long near : {units - 1, units, units + 1}) {
      const std::string text = std::to_string(near) + "e" + std::to_string(exponent);
      if (std::strtod(text.c_str(), nullptr) == std::fabs(value)) return digits;
    }
  }
  return 17;
}

// A finite double's wire form: reads back as the value, has a decimal point
// or an exponent, an exponent only below 1e-5 or from 1e17, and no minus
// before a zero; below 2^53, where every digit of a whole part counts, it
// has the fewest digits that read back so. (From 2^53 on, the shortest text
// may be the whole number's own digits: 32275797329488552.0 is as long as
// 32275797329488550.0, which has a digit fewer.)
void CheckNumber(double value) {
  const std::string text = halhq::WireNumber(value);
  if (!std::isfinite(value)) {
    if (text != "null") Fail("a number that is not finite is not null", text);
    return;
  }
  const double size = std::fabs(value);
  const bool exponent = text.find('e') != std::string::npos;
  if (std::strtod(text.c_str(), nullptr) != value ||
      text.find_first_of(".e") == std::string::npos || (exponent && size >= 1e-5 && size < 1e17) ||
      (value == 0 ? text != "0.0"
                  : size < 0x1p53 && SignificantDigits(text) != ShortestDigits(value))) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%a", value);
    Fail((std::string("the wire form of ") + buf + " breaks its rule").c_str(), text);
  }
}

// Builds a value from the input into *written and what reading it back must
// give into *expected.
void Build(FuzzedDataProvider& in, int depth, Json* written, Json* expected) {
  const int kinds = depth < 8 ? 8 : 6;
  switch (in.ConsumeIntegralInRange(0, kinds - 1)) {
    case 0:
      *written = *expected = nullptr;
      break;
    case 1:
      *written = *expected = in.ConsumeBool();
      break;
    case 2:
      *written = *expected = in.ConsumeIntegral<int64_t>();
      break;
    case 3:
      *written = *expected = in.ConsumeIntegral<uint64_t>();
      break;
    case 4: {
      const uint64_t bits = in.ConsumeIntegral<uint64_t>();
      double value;
      std::memcpy(&value, &bits, sizeof value);
      CheckNumber(value);
      *written = value;
      *expected = std::isfinite(value) ? Json(value) : Json(nullptr);
      break;
    }
    case 5: {
      const std::string text = in.ConsumeRandomLengthString(64);
      *written = text;
      *expected = ReadBack(text);
      break;
    }
    case 6: {
      *written = *expected = Json::array();
      for (int n = in.ConsumeIntegralInRange(0, 6); n > 0 && in.remaining_bytes() > 0; --n) {
        Json w, e;
        Build(in, depth + 1, &w, &e);
        written->push_back(std::move(w));
        expected->push_back(std::move(e));
      }
      break;
    }
    default: {
      *written = *expected = Json::object();
      for (int n = in.ConsumeIntegralInRange(0, 6); n > 0 && in.remaining_bytes() > 0; --n) {
        const std::string key = in.ConsumeRandomLengthString(16);
        // Two keys that read back the same are one member, the later value.
        Json w, e;
        Build(in, depth + 1, &w, &e);
        (*written)[key] = std::move(w);
        (*expected)[ReadBack(key)] = std::move(e);
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Json written, expected;
  Build(in, 0, &written, &expected);
  const std::string text = halhq::WireText(written);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7F) Fail("a byte that is not printable ASCII", text);
  }
  Json read;
  try {
    read = Json::parse(text);
  } catch (const Json::exception& e) {
    Fail((std::string("not JSON: ") + e.what()).c_str(), text);
  }
  if (read != expected) Fail(("read back as " + expected.dump() + " expected, got").c_str(), text);
  if (written.is_string() && halhq::WireString(written.get<std::string>()) != text) {
    Fail("WireString differs from WireText", text);
  }
  return 0;
}
