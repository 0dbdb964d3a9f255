/*
 * Converts the alert state to JSON text and back. Loading fills the caller's state piece by piece
 * and empties it again if parsing fails midway, so no half-read state is left. Saving writes both
 * parts in one replacement of the file.
 */
#include "server/alert_state.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/json_text.h"
#include "core/own_file.h"
#include "core/synced_file.h"

namespace halhq {

std::string AlertStatePath(const Environment& env) {
  return env.LogsPath.empty() ? "" : env.LogsPath + "halHQServer-alerts.json";
}

namespace {

// {"raised": {"key": "since", ...}}; the earlier form ["key", ...] knows no
// since.
void ReadRaised(const nlohmann::json& raised, AlertState* state) {
  if (raised.is_array()) {
    // An entry that is not a string throws here, and LoadAlertState catches it.
    for (const auto& key : raised) state->raised[key.get<std::string>()] = "";
    return;
  }
  for (const auto& [key, since] : raised.items()) state->raised[key] = since.get<std::string>();
}

}  // namespace

bool LoadAlertState(const std::string& path, AlertState* state, std::string* error) {
  *state = AlertState{};
  const OwnFileText file = ReadOwnFile(path);
  // Absence is tested before the read error, so a first run starts empty and succeeds.
  if (!file.exists) return true;
  if (!file.error.empty()) {
    *error = file.error;
    return false;
  }
  try {
    const nlohmann::json saved = nlohmann::json::parse(file.text);
    // A file without "raised" is rejected, while one without "undelivered" reads as having none.
    ReadRaised(saved.at("raised"), state);
    for (const auto& message : saved.value("undelivered", nlohmann::json::array())) {
      state->undelivered.push_back(message);
    }
    return true;
  } catch (const nlohmann::json::exception& e) {
    *state = AlertState{};
    *error = path + " is not an alert state file: " + e.what();
    return false;
  }
}

bool SaveAlertState(const std::string& path, const AlertState& state, std::string* error) {
  std::error_code ec;
  // The error code only keeps this call from throwing; the replacement below decides success.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const nlohmann::json saved = {{"raised", state.raised}, {"undelivered", state.undelivered}};
  const std::string reason = ReplaceSynced(path, JsonText(saved, 1) + "\n");
  if (!reason.empty()) *error = "cannot replace " + path + ": " + reason;
  return reason.empty();
}

}  // namespace halhq
