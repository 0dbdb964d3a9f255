// Text that comes from outside the program (a till's DocNo, a database's
// message, the loyalty platform's reply) written so that it stays on one line
// and cannot steer a terminal or a reader of the log:
//
//   EscapedText("D1\n  [03/02-08:04:09]  Summary")  == "D1\\n  [03/02-08:04:09]  Summary"
//   EscapedText("caf\xc3\xa9 \x1b[2J \xff")           == "caf\xc3\xa9 \\x1B[2J \\xFF"
//
// Control characters (below 32, 127 and U+0080 to U+009F) are written as
// \r, \n, \t, \xHH or \uHHHH; a byte that is not part of a valid UTF-8
// character as \xHH. Valid UTF-8 (é, ü, 中) stays as it is, and so does a
// backslash: the escaped form of an escaped text is the same text.
#ifndef HALHQ_CORE_ESCAPED_TEXT_H_
#define HALHQ_CORE_ESCAPED_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace halhq {

// True for a control character of ASCII: below 32 (CR, LF, tab, NUL, ESC) or 127.
inline bool IsAsciiControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the valid UTF-8 character at `at` (1 for ASCII), or 0 when
// the byte there starts none (a stray or overlong byte, a surrogate, a
// character cut off at the end). `at` must be inside `text`.
size_t Utf8CharacterLength(std::string_view text, size_t at);

// The escaped form of the character (or stray byte) at `at`; advances `at`
// past it. `at` must be inside `text`.
std::string EscapedPiece(std::string_view text, size_t& at);

// The whole text in its escaped form.
std::string EscapedText(std::string_view text);

}  // namespace halhq

#endif  // HALHQ_CORE_ESCAPED_TEXT_H_
