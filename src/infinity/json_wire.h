// The text the loyalty platform receives for a JSON document: compact (no
// blank or line break between tokens), members in the order they were added,
// and plain ASCII.
//
//   {"name":"Caf\u00E9 \/ Bar","amount":100.0,"quantity":-2,"tab":"a\tb"}
//
// Strings: '"', '\' and '/' get a backslash in front; backspace, tab, line
// feed, form feed and carriage return are written \b \t \n \f \r; every other
// character below 32 and every character above 127 is written \u and four
// upper-case hexadecimal digits (a character beyond U+FFFF as its two
// surrogate halves). Character 127 stays as it is. The strings are read as
// UTF-8; a byte that does not start a valid UTF-8 character is taken as the
// character of its own value.
// Floating-point numbers: the shortest text that reads back as the same
// number, in general form (an exponent only below 1e-5 or from 1e17), with
// ".0" appended when it has neither a decimal point nor an exponent: 12.5,
// 100.0, 0.0, -3.0. Integers: plain digits with a leading minus: 0, 3, -2.
#ifndef HALHQ_INFINITY_JSON_WIRE_H_
#define HALHQ_INFINITY_JSON_WIRE_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace halhq {

std::string WireText(const nlohmann::ordered_json& document);

// One string in its wire form, quotes included.
std::string WireString(std::string_view text);

// One floating-point number in its wire form.
std::string WireNumber(double value);

}  // namespace halhq

#endif  // HALHQ_INFINITY_JSON_WIRE_H_
