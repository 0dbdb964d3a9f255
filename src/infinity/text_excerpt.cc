#include "infinity/text_excerpt.h"

#include <cstdio>

namespace halhq {
namespace {

std::string Escaped(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The length of the valid UTF-8 character of at least two bytes at `at`, or 0.
size_t MultiByteLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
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

// The printable form of the character (or stray byte) at `at`; advances `at`.
std::string NextPiece(std::string_view text, size_t& at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) {
    ++at;
    if (c == '\r') return "\\r";
    if (c == '\n') return "\\n";
    if (c == '\t') return "\\t";
    if (c < 0x20 || c == 0x7F) return Escaped("\\x%02X", c);
    return std::string(1, static_cast<char>(c));
  }
  const size_t length = MultiByteLength(text, at);
  if (length == 0) {
    ++at;
    return Escaped("\\x%02X", c);
  }
  const std::string_view character = text.substr(at, length);
  at += length;
  const unsigned char second = static_cast<unsigned char>(character[1]);
  if (c == 0xC2 && second <= 0x9F) return Escaped("\\u%04X", second);  // U+0080..U+009F
  return std::string(character);
}

}  // namespace

std::string TextExcerpt(std::string_view text, size_t max_bytes) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const std::string piece = NextPiece(text, at);
    if (out.size() + piece.size() > max_bytes) {
      return out + " ...[cut: " + std::to_string(text.size()) + " bytes]";
    }
    out += piece;
  }
  return out;
}

bool HasControlCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace halhq
