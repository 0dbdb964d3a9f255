// A bounded, printable excerpt of a text that comes from outside the program
// (the loyalty platform's reply, an address from store data), for a log line,
// a trigger's message or a column of SysInfinityLogs:
//
//   TextExcerpt("line 1\r\nbad \xff byte", 4096) == "line 1\\r\\nbad \\xFF byte"
//   TextExcerpt(five_megabytes, 4096)            == "<first 4096 bytes> ...[cut: 5242880 bytes]"
//
// The text is escaped as a log line's (core/escaped_text.h): control
// characters as \r, \n, \t, \xHH or \uHHHH, a byte that is not part of a
// valid UTF-8 character as \xHH, a backslash as it is, so an excerpt of an
// excerpt is the same text. The excerpt holds at most `max_bytes` bytes of
// this form (never splitting a character or an escape); when the text is
// longer it ends with " ...[cut: N bytes]", N the length of the whole text.
#ifndef HALHQ_INFINITY_TEXT_EXCERPT_H_
#define HALHQ_INFINITY_TEXT_EXCERPT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace halhq {

// The bound of a reply body, or a message holding one, that is stored or logged.
inline constexpr size_t kReplyExcerptBytes = 4096;

std::string TextExcerpt(std::string_view text, size_t max_bytes);

// True when `text` holds a byte below 32 or 127 (CR, LF, tab, NUL, ...).
bool HasControlCharacter(std::string_view text);

}  // namespace halhq

#endif  // HALHQ_INFINITY_TEXT_EXCERPT_H_
