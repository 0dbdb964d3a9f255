/*
 * Picks two texts out of a failure body, treating malformed JSON as nothing to read.
 */
#include "infinity/failed_response.h"

#include <nlohmann/json.hpp>

namespace halhq {

void ReadFailedResponse(const std::string& json, std::string& status, std::string& error_message) {
  // With exceptions off, a parse error yields a discarded value, which the object test then
  // rejects.
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return;
  const auto copy = [&](const char* key, std::string& target) {
    const auto member = parsed.find(key);
    // An unquoted 400 is skipped, leaving the target's old text.
    if (member != parsed.end() && member->is_string()) target = member->get<std::string>();
  };
  copy("status", status);
  copy("errorMessage", error_message);
}

}  // namespace halhq
