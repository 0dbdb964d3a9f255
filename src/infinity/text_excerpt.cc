/*
 * Escapes text piece by piece up to a byte limit, and detects control characters.
 */
#include "infinity/text_excerpt.h"

#include "core/escaped_text.h"

namespace halhq {

std::string TextExcerpt(std::string_view text, size_t max_bytes) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const std::string piece = EscapedPiece(text, at);
    // Pieces stay whole: with 3 bytes left, a four-byte \xFF ends the excerpt. The cut note is
    // added beyond max_bytes.
    if (out.size() + piece.size() > max_bytes) {
      return out + " ...[cut: " + std::to_string(text.size()) + " bytes]";
    }
    out += piece;
  }
  return out;
}

bool HasControlCharacter(std::string_view text) {
  for (unsigned char c : text) {
    if (IsAsciiControl(c)) return true;
  }
  return false;
}

}  // namespace halhq
