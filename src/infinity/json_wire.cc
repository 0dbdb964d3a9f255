/*
 * Writes a JSON document as ASCII text by walking it recursively and appending every token to one
 * string. Strings pass through AppendString, which decodes each non-ASCII character and hands its
 * code to the escape writers, while floating-point values go through WireNumber. WireString and
 * WireNumber give the same forms for single values.
 */
#include "infinity/json_wire.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace halhq {
namespace {

// The mask keeps the result to four digits, so the six characters and the terminating zero fit the
// buffer.
void AppendEscape(std::string& out, unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04X", code & 0xFFFFu);
  out += buf;
}

void AppendCode(std::string& out, unsigned code) {
  if (code > 0xFFFF) {
    // U+1F600 becomes 0xF600 here; its upper bits give D83D and its lower ten bits DE00.
    code -= 0x10000;
    AppendEscape(out, 0xD800 + (code >> 10));
    AppendEscape(out, 0xDC00 + (code & 0x3FF));
  } else {
    AppendEscape(out, code);
  }
}

// The length of the UTF-8 character at text[i] and its code; 0 when the
// bytes there are not a valid UTF-8 character.
size_t DecodeUtf8(std::string_view text, size_t i, unsigned& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned lead = byte(i);
  // Continuation bytes and the leads C0 and C1 get length 0. Leads above F4 fall into the
  // three-byte case and are refused by the next test.
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || i + length > text.size()) return 0;
  // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3, and the loop
  // then makes (3 << 6) | 0x29 = 0xE9.
  code = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as E0 80 AF for "/", as well as surrogate halves and codes beyond
  // Unicode.
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 128) {
      unsigned code = c;
      const size_t length = DecodeUtf8(text, i, code);
      AppendCode(out, length == 0 ? c : code);
      i += length == 0 ? 1 : length;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 32) {
          AppendEscape(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void Append(std::string& out, const nlohmann::ordered_json& value) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        AppendString(out, key);
        out += ':';
        Append(out, member);
      }
      out += '}';
      break;
    }
    case Type::array: {
      out += '[';
      for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ',';
        Append(out, value[i]);
      }
      out += ']';
      break;
    }
    case Type::string: AppendString(out, value.get_ref<const std::string&>()); break;
    case Type::boolean: out += value.get<bool>() ? "true" : "false"; break;
    case Type::number_integer: out += std::to_string(value.get<long long>()); break;
    // Kept apart from the signed case so that values above the signed maximum do not turn
    // negative.
    case Type::number_unsigned: out += std::to_string(value.get<unsigned long long>()); break;
    case Type::number_float: out += WireNumber(value.get<double>()); break;
    default: out += "null"; break;
  }
}

}  // namespace

std::string WireString(std::string_view text) {
  std::string out;
  AppendString(out, text);
  return out;
}

std::string WireNumber(double value) {
  // JSON has no form for infinity or NaN.
  if (!std::isfinite(value)) return "null";
  if (value == 0) value = 0;  // no "-0.0"
  char buf[64];
  const double size = std::fabs(value);
  // Fixed form is forced in this range because to_chars left to itself picks the shorter text,
  // giving 1e+05 for 100000.
  const bool plain = size == 0 || (size >= 1e-5 && size < 1e17);
  const auto result = plain ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                            : std::to_chars(buf, buf + sizeof buf, value);
  std::string text(buf, result.ptr);
  // 100 becomes 100.0, while 1e+17 already shows an exponent and stays as it is.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string WireText(const nlohmann::ordered_json& document) {
  std::string out;
  Append(out, document);
  return out;
}

}  // namespace halhq
