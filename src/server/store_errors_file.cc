/*
 * Carries the stores' database refusals from one cycle to the next in a JSON file. NoteStoreErrors
 * reads the saved entries, applies the cycle's results to a copy and replaces the file only if the
 * two differ. StoreErrorKey gives the key under which an entry is set and struck off.
 */
#include "server/store_errors_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/json_text.h"
#include "core/own_file.h"
#include "core/sql_text.h"
#include "core/synced_file.h"

namespace halhq {

std::string StoreErrorKey(const std::string& co, const std::string& branch,
                          const std::string& database) {
  // JSON text must be valid UTF-8; converting here keeps the key equal to the one read back.
  return ValidUtf8(co + "/" + branch + "/" + database);
}

std::map<std::string, StoreError> ReadStoreErrors(const std::string& path) {
  std::map<std::string, StoreError> errors;
  const OwnFileText file = ReadOwnFile(path);
  if (!file.exists || !file.error.empty()) return errors;
  // With exceptions switched off, broken text gives a discarded value, which is no object and so
  // yields no entries.
  const nlohmann::json saved = nlohmann::json::parse(file.text, nullptr, false);
  if (!saved.is_object()) return errors;
  for (const auto& [key, entry] : saved.items()) {
    if (!entry.is_object()) continue;
    errors[key] = {entry.value("time", ""), entry.value("error", "")};
  }
  return errors;
}

std::string NoteStoreErrors(const std::string& path, const std::vector<StoreRow>& services,
                            const std::vector<StoreCycle>& cycles, const std::string& now) {
  const std::map<std::string, StoreError> before = ReadStoreErrors(path);
  std::map<std::string, StoreError> after = before;
  for (size_t i = 0; i < services.size() && i < cycles.size(); ++i) {
    const StoreCycle& store = cycles[i];
    if (!store.reached) continue;
    const std::string key =
        StoreErrorKey(services[i].DefCO, services[i].DefBranch, services[i].LocDBDBase);
    // A repeated fault takes the new time, so it rewrites the file. A pass neither faulty nor
    // clean leaves the entry alone.
    if (store.store_fault) {
      after[key] = {now, OneLine(store.error)};
    } else if (store.clean) {
      after.erase(key);
    }
  }
  const auto same = [](const auto& a, const auto& b) {
    return a.first == b.first && a.second.time == b.second.time && a.second.error == b.second.error;
  };
  // Both maps are sorted by key, so comparing them pair by pair is enough.
  if (std::equal(before.begin(), before.end(), after.begin(), after.end(), same)) return "";
  nlohmann::json saved = nlohmann::json::object();
  for (const auto& [key, entry] : after) saved[key] = {{"time", entry.time}, {"error", entry.error}};
  const std::string reason = ReplaceSynced(path, JsonText(saved, 1) + "\n");
  return reason.empty() ? "" : "cannot replace " + path + ": " + reason;
}

}  // namespace halhq
