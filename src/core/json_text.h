// The one writer of the JSON texts the program writes: the alerts and their
// state file, halhq-status --json, halhq-reconcile --json and the monitoring
// endpoint's /health. A store's data may hold bytes that are not UTF-8 (a
// till's text, a row typed in another code page); JSON text must be UTF-8, so
// every such byte of a string, value or key, is written as U+FFFD and the
// writer never throws.
//
//   JsonText({{"group", "GR\xC3("}})  -> {"group":"GR\uFFFD("}  (U+FFFD as its
//                                         three bytes, EF BF BD)
//   JsonText(value, 2)                -> the same indented by two blanks
//
// Valid text is written exactly as nlohmann::json's dump(indent) writes it.
#ifndef HALHQ_CORE_JSON_TEXT_H_
#define HALHQ_CORE_JSON_TEXT_H_

#include <nlohmann/json.hpp>
#include <string>

namespace halhq {

// `value` as JSON text; `indent` as dump's (-1: all on one line).
std::string JsonText(const nlohmann::json& value, int indent = -1);

// `text` with the replacement JsonText makes: valid UTF-8, every byte that is
// not part of a UTF-8 character turned into U+FFFD. For data texts that go
// into other UTF-8 formats (the metrics' label values).
std::string ValidUtf8(const std::string& text);

}  // namespace halhq

#endif  // HALHQ_CORE_JSON_TEXT_H_
