#include "core/escaped_text.h"

#include <cstdio>

namespace halhq {
namespace {

std::string Escaped(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

size_t Utf8CharacterLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

std::string EscapedPiece(std::string_view text, size_t& at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  const size_t length = Utf8CharacterLength(text, at);
  if (length == 0) {
    ++at;
    return Escaped("\\x%02X", c);
  }
  const std::string_view character = text.substr(at, length);
  at += length;
  if (c == '\r') return "\\r";
  if (c == '\n') return "\\n";
  if (c == '\t') return "\\t";
  if (IsAsciiControl(c)) return Escaped("\\x%02X", c);
  if (length == 1) return std::string(character);
  const unsigned char second = static_cast<unsigned char>(character[1]);
  if (c == 0xC2 && second <= 0x9F) return Escaped("\\u%04X", second);  // U+0080..U+009F
  return std::string(character);
}

// Every log line passes here: printable ASCII, nearly all of a line, is
// copied as it stands, and only the other characters are read one by one.
std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && !IsAsciiControl(byte);
  };
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && plain(text[end])) ++end;
    out.append(text.substr(at, end - at));
    at = end;
    if (at < text.size()) out += EscapedPiece(text, at);
  }
  return out;
}

}  // namespace halhq
