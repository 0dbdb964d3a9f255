/*
 * Loads and saves the set of raised alert keys as a small JSON file, reporting failure through a
 * return value and an error text.
 */
#include "server/alert_state.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace halhq {

std::string AlertStatePath(const Environment& env) {
  // Joined without a separator, so LogsPath has to end in one.
  return env.LogsPath.empty() ? "" : env.LogsPath + "halHQServer-alerts.json";
}

bool LoadAlertState(const std::string& path, std::set<std::string>* raised, std::string* error) {
  raised->clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // An empty file fails here too: streaming a buffer that yields no characters sets the failbit.
  if (!in || !(text << in.rdbuf())) {
    *error = "cannot read " + path;
    return false;
  }
  try {
    const nlohmann::json state = nlohmann::json::parse(text.str());
    for (const auto& key : state.at("raised")) {
      raised->insert(key.get<std::string>());
    }
    return true;
  } catch (const nlohmann::json::exception& e) {
    // Keys read before the bad entry are dropped, so the caller gets all of the state or none.
    raised->clear();
    *error = path + " is not an alert state file: " + e.what();
    return false;
  }
}

bool SaveAlertState(const std::string& path, const std::set<std::string>& raised,
                    std::string* error) {
  std::error_code ec;
  // The result is not checked, because a missing folder makes the open below fail and be reported.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"raised", raised}}.dump(1) << "\n";
    // Closed before the test so that an error while flushing is seen, and before the rename.
    out.close();
    if (!out) {
      *error = "cannot write " + temporary;
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    *error = "cannot replace " + path + ": " + ec.message();
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace halhq
