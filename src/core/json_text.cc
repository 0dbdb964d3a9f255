#include "core/json_text.h"

#include <algorithm>

namespace halhq {

std::string JsonText(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false,
                    nlohmann::json::error_handler_t::replace);
}

// The text read back from its own JSON string: one replacement rule for
// every output, the JSON writer's. ASCII is UTF-8 as it stands and skips
// the round trip (most texts are; a scrape of /metrics makes thousands).
std::string ValidUtf8(const std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; })) {
    return text;
  }
  return nlohmann::json::parse(JsonText(text)).get<std::string>();
}

}  // namespace halhq
