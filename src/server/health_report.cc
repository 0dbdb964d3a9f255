/*
 * Renders store health figures that were gathered elsewhere; no store is queried here. HealthCells
 * makes one row and HealthTable puts the headings above the rows, while StoreJson makes one object
 * and HealthJson wraps the objects with the time and the overall verdict. Both verdicts rest on
 * WithinLimits, so they agree. ServerJson stands apart and reports on the server process found
 * through the lock file.
 */
#include "server/health_report.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/sql_text.h"
#include "server/running_server.h"
#include "server/text_table.h"

namespace halhq {
namespace {

std::string Count(int n) { return IntToStr(n); }

// A negative age means there is none to show and gives an empty cell; 0 is a real age and gives "0
// min".
std::string Age(long long minutes) {
  return minutes < 0 ? std::string() : IntToStr(minutes) + " min";
}

std::string LastFailure(const QueueFigures& q) {
  if (q.last_failure_time.empty() && q.last_failure_message.empty()) return "";
  return Trim(q.last_failure_time + " " + q.last_failure_message);
}

nlohmann::json StoreJson(const StoreHealth& h, const AlertSettings& limits) {
  nlohmann::json j = {{"company", h.co},         {"branch", h.branch},
                      {"store", h.name},         {"database", h.database},
                      {"reachable", h.reachable}, {"error", h.error}};
  const QueueFigures& q = h.queue;
  // A default-built json value is null. Each figure is wrapped in nlohmann::json so that both
  // branches of the conditional have one type.
  const nlohmann::json none;
  j["waiting"] = h.reachable ? nlohmann::json(q.waiting) : none;
  j["claimed"] = h.reachable ? nlohmann::json(q.claimed) : none;
  j["failed"] = h.reachable ? nlohmann::json(q.failed) : none;
  j["done_today"] = h.reachable ? nlohmann::json(q.done_today) : none;
  j["oldest_waiting_minutes"] =
      h.reachable && q.oldest_waiting_minutes >= 0 ? nlohmann::json(q.oldest_waiting_minutes) : none;
  j["last_failure"] = h.reachable && !LastFailure(q).empty()
                          ? nlohmann::json{{"time", q.last_failure_time},
                                           {"message", q.last_failure_message}}
                          : none;
  j["loyalty_pending"] = h.reachable ? nlohmann::json(q.loyalty_pending) : none;
  j["loyalty_failed"] = h.reachable ? nlohmann::json(q.loyalty_failed) : none;
  // A negative value means there is no figure, so the key is left out rather than set to null; 0
  // is written.
  if (h.failed_last_cycle >= 0) j["failed_last_cycle"] = h.failed_last_cycle;
  if (h.released_last_cycle >= 0) j["released_last_cycle"] = h.released_last_cycle;
  if (!h.last_clean_cycle.empty()) j["last_clean_cycle"] = h.last_clean_cycle;
  j["within_limits"] = WithinLimits(h, limits);
  return j;
}

}  // namespace

std::vector<std::string> HealthCells(const StoreHealth& h) {
  if (!h.reachable) {
    // Both branches must give twelve cells to match kHealthColumns: here three names, the flag,
    // seven blanks and the error.
    return {h.co, h.branch, h.name, "NO", "", "", "", "", "", "", "", h.error};
  }
  const QueueFigures& q = h.queue;
  return {h.co,
          h.branch,
          h.name,
          "yes",
          Count(q.waiting),
          Count(q.claimed),
          Count(q.failed),
          Count(q.done_today),
          Age(q.oldest_waiting_minutes),
          Count(q.loyalty_pending),
          Count(q.loyalty_failed),
          LastFailure(q)};
}

std::string HealthTable(const std::vector<StoreHealth>& rows) {
  std::vector<std::vector<std::string>> lines;
  lines.emplace_back(kHealthColumns.begin(), kHealthColumns.end());
  for (const StoreHealth& h : rows) lines.push_back(HealthCells(h));
  return TextTable(lines);
}

bool AllHealthy(const std::vector<StoreHealth>& rows, const AlertSettings& limits) {
  // An empty list gives true, as there is no store that breaks the limits.
  return std::all_of(rows.begin(), rows.end(),
                     [&](const StoreHealth& h) { return WithinLimits(h, limits); });
}

nlohmann::json HealthJson(const std::vector<StoreHealth>& rows, const AlertSettings& limits,
                          const LocalTime& now) {
  nlohmann::json stores = nlohmann::json::array();
  for (const StoreHealth& h : rows) stores.push_back(StoreJson(h, limits));
  return {{"time", DateText(now) + " " + TimeText(now)},
          {"healthy", AllHealthy(rows, limits)},
          {"stores", stores}};
}

nlohmann::json ServerJson(const std::string& folder, const std::string& config) {
  std::optional<RunningServer> running = FindRunningServer(folder + kLockFileName);
  nlohmann::json j = {{"folder", folder}, {"running", running.has_value()}};
  // With no server found the object ends here, so a reader must check "running" before looking for
  // "pid" or "same_config".
  if (!running) return j;
  j["pid"] = running->pid;
  j["started"] = running->started;
  j["config"] = running->config;
  std::error_code ec;
  // Equal text settles it without touching the disk. Otherwise equivalent compares the files
  // themselves, so two spellings of one path match; with ec given, a missing file yields false
  // instead of an exception.
  j["same_config"] =
      running->config == config || std::filesystem::equivalent(running->config, config, ec);
  return j;
}

}  // namespace halhq
