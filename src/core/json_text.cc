#include "core/json_text.h"

namespace halhq {

std::string JsonText(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', /*ensure_ascii=*/false,
                    nlohmann::json::error_handler_t::replace);
}

// The text read back from its own JSON string: one replacement rule for
// every output, the JSON writer's.
std::string ValidUtf8(const std::string& text) {
  return nlohmann::json::parse(JsonText(text)).get<std::string>();
}

}  // namespace halhq
