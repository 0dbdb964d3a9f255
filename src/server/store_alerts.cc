/*
 * Turns the results of processing cycles and of daily reconciliations into JSON messages for the
 * webhook and remembers which were delivered. AlertMonitor compares each store's figures with its
 * set of raised conditions and changes that set only after a delivery, so an undelivered change
 * turns up again in the next comparison if it still holds. ReconcileAlerts keeps a queue of store
 * days instead, and an entry leaves it once posted. Both stop posting after the first failure in a
 * review.
 */
#include "server/store_alerts.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/log.h"
#include "core/sql_text.h"
#include "server/alert_state.h"
#include "reconcile/reconcile_report.h"
#include "server/webhook.h"

namespace halhq {
namespace {

// These words are part of the messages and of the keys in raised_, which is saved between runs. If
// one is changed, keys saved earlier no longer match: a lasting condition is raised a second time
// and its old key is never cleared.
constexpr const char* kUnreachable = "unreachable";
constexpr const char* kWaiting = "waiting_too_long";
constexpr const char* kFailed = "too_many_failed";

// Gives, for example, "01/001/store1.db unreachable". The store's name is left out, so renaming a
// store does not disturb its raised conditions.
std::string Key(const StoreHealth& h, const std::string& condition) {
  return h.co + "/" + h.branch + "/" + h.database + " " + condition;
}

bool HasLimit(int limit) { return limit != AlertSettings::kNoLimit; }

// Any condition other than the first two is worded as too many failures, so a new one needs its
// own branch here and in Figures.
std::string Describe(const StoreAlert& a, const AlertSettings& limits) {
  const StoreHealth& h = a.store;
  std::string text = h.name + " [" + h.database + "]: ";
  if (a.condition == kUnreachable) {
    return text + (a.raised ? "cannot be reached: " + h.error : "reachable again");
  }
  if (a.condition == kWaiting) {
    if (!a.raised) return text + "no trigger waits longer than the limit any more";
    return text + "oldest waiting trigger " + IntToStr(h.queue.oldest_waiting_minutes) +
           " minutes (limit " + IntToStr(limits.MaxWaitingMinutes) + ")";
  }
  if (!a.raised) return text + "no failed triggers left";
  return text + IntToStr(h.failed_last_cycle) + " triggers failed in the last cycle (limit " +
         IntToStr(limits.MaxFailedPerCycle) + ")";
}

nlohmann::json Figures(const StoreAlert& a, const AlertSettings& limits) {
  const StoreHealth& h = a.store;
  if (a.condition == kUnreachable) return {{"error", h.error}};
  if (a.condition == kWaiting) {
    return {{"oldest_waiting_minutes", h.queue.oldest_waiting_minutes},
            {"waiting", h.queue.waiting},
            {"limit", limits.MaxWaitingMinutes}};
  }
  return {{"failed", h.failed_last_cycle}, {"limit", limits.MaxFailedPerCycle}};
}

std::string StateText(const StoreAlert& a) { return a.raised ? "raised" : "cleared"; }

}  // namespace

// The JSON library keeps keys sorted by name, so the text does not follow the order written here.
// dump() without an indent puts it all on one line.
std::string AlertMessage(const StoreAlert& a, const AlertSettings& limits, const LocalTime& now,
                         const std::string& server) {
  const StoreHealth& h = a.store;
  nlohmann::json j = {{"store", h.name},
                      {"company", h.co},
                      {"branch", h.branch},
                      {"database", h.database},
                      {"condition", a.condition},
                      {"state", StateText(a)},
                      {"time", DateText(now) + " " + TimeText(now)},
                      {"server", server},
                      {"figures", Figures(a, limits)},
                      {"message", Describe(a, limits)}};
  return j.dump();
}

// `now` tells whether the condition holds at present. If it holds and its key is absent, a raised
// alert is added; if it does not and the key is there, a cleared one; when both agree, nothing.
void AlertMonitor::Note(std::vector<StoreAlert>& changes, const StoreHealth& h,
                        const char* condition, bool now) const {
  if (now != (raised_.count(Key(h, condition)) > 0)) changes.push_back({h, condition, now});
}

std::vector<StoreAlert> AlertMonitor::Changes(const std::vector<StoreHealth>& stores,
                                              const AlertSettings& limits) const {
  std::vector<StoreAlert> changes;
  for (const StoreHealth& h : stores) {
    Note(changes, h, kUnreachable, !h.reachable);
    // Skipping the other two tests leaves their keys as they are, so an outage neither clears a
    // lasting condition nor raises it anew.
    if (!h.reachable) continue;
    // A wait equal to the limit is still allowed: with a limit of 30, 30 minutes raises nothing
    // and 31 does. Without a limit the condition counts as ended, which clears one raised under an
    // earlier setting.
    Note(changes, h, kWaiting,
         HasLimit(limits.MaxWaitingMinutes) &&
             h.queue.oldest_waiting_minutes > limits.MaxWaitingMinutes);
    // Raised by one cycle's failures, it lasts while any failed trigger is left.
    const bool failed_raised = raised_.count(Key(h, kFailed)) > 0;
    // With a limit of 5, a cycle with 8 failures raises this. A following cycle with none keeps it
    // raised while failed triggers remain, and it clears once h.queue.failed is 0.
    Note(changes, h, kFailed,
         HasLimit(limits.MaxFailedPerCycle) &&
             (h.failed_last_cycle > limits.MaxFailedPerCycle ||
              (failed_raised && h.queue.failed > 0)));
  }
  return changes;
}

void AlertMonitor::LoadState(Session& session) {
  // Set before the attempt, so a state file that cannot be read is tried and logged once, not
  // after every cycle.
  loaded_ = true;
  std::string error;
  if (!LoadAlertState(AlertStatePath(session.env), &raised_, &error)) {
    LogLine(session, "Alert state: " + error + "; starting with no alert raised");
  }
}

void AlertMonitor::SaveState(Session& session) {
  std::string error;
  if (!SaveAlertState(AlertStatePath(session.env), raised_, &error)) {
    LogLine(session, "Alert state: " + error);
  }
}

void AlertMonitor::Review(Session& session, const ServerFields& fields) {
  const AlertSettings& limits = session.env.Alerts;
  if (IsBlank(limits.WebhookURL)) return;
  // Must come before Changes; with an empty set, conditions already reported by an earlier run
  // would be sent again as new.
  if (!loaded_) LoadState(session);
  const std::vector<StoreRow>& rows = fields.grdStores.Rows();
  std::vector<StoreHealth> stores;
  // Row and cycle result belong together by index, so the loop ends at the smaller of the two
  // counts.
  for (size_t i = 0; i < fields.StoreCycles.size() && i < fields.grdStores.ServiceCount(); ++i) {
    stores.push_back(HealthFromCycle(rows[i], fields.StoreCycles[i]));
  }
  const LocalTime now = session.clock.Now();
  bool webhook_answers = true;
  int deferred = 0;
  int delivered = 0;
  for (const StoreAlert& a : Changes(stores, limits)) {
    const std::string text = "ALERT " + StateText(a) + " " + a.condition + ": " + Describe(a, limits);
    std::string error;
    // Once a post has failed, the first test skips PostJson for the rest. With four changes and a
    // failure at the second, one is delivered, three are deferred and the webhook error is logged
    // once.
    if (!webhook_answers ||
        !PostJson(limits.WebhookURL, AlertMessage(a, limits, now, session.env.MacID),
                  limits.WebhookTimeoutSeconds, &error)) {
      if (webhook_answers) LogLine(session, "Alert webhook failed: " + error);
      webhook_answers = false;
      ++deferred;
      continue;
    }
    LogLine(session, text);
    ++delivered;
    const std::string key = Key(a.store, a.condition);
    if (a.raised) {
      raised_.insert(key);
    } else {
      raised_.erase(key);
    }
  }
  // One write covers all deliveries of the review; with none, raised_ has not changed.
  if (delivered > 0) SaveState(session);
  if (deferred > 0) {
    LogLine(session, IntToStr(deferred) + " alert(s) not delivered; sent again after the next cycle");
  }
}

namespace {

constexpr const char* kReconcile = "reconcile_differences";

// The date in the key, as in "01/001/store1.db 2025/03/02", allows a store one alert for each day.
std::string ReconcileKey(const reconcile::StoreReconciliation& s) {
  return s.co + "/" + s.branch + "/" + s.database + " " + s.date;
}

}  // namespace

std::string ReconcileAlertMessage(const reconcile::StoreReconciliation& s, const LocalTime& now,
                                  const std::string& server) {
  // Only checks with differing rows are entered. Starting from an empty object makes "checks" {}
  // rather than null when there are none.
  nlohmann::json checks = nlohmann::json::object();
  for (const reconcile::CheckResult& c : s.checks) {
    if (!c.rows.empty()) checks[c.check] = c.rows.size();
  }
  nlohmann::json j = {
      {"store", s.name},
      {"company", s.co},
      {"branch", s.branch},
      {"database", s.database},
      {"condition", kReconcile},
      {"state", "raised"},
      {"time", DateText(now) + " " + TimeText(now)},
      {"server", server},
      {"figures", {{"date", s.date}, {"differences", s.DifferenceCount()}, {"checks", checks}}},
      {"message", reconcile::StoreSummary(s)}};
  return j.dump();
}

void ReconcileAlerts::Review(Session& session,
                             const std::vector<reconcile::StoreReconciliation>& stores) {
  const AlertSettings& limits = session.env.Alerts;
  if (IsBlank(limits.WebhookURL)) return;
  for (const reconcile::StoreReconciliation& s : stores) {
    // sent_ does not know about days still waiting after a failed post, so without this search the
    // same day passed in again would be queued twice.
    const bool queued = std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& w) {
      return ReconcileKey(w) == ReconcileKey(s);
    });
    if (s.reachable && !s.Clean() && !queued && !sent_.count(ReconcileKey(s))) waiting_.push_back(s);
  }
  const LocalTime now = session.clock.Now();
  size_t delivered = 0;
  // `delivered` is both the position and the number posted so far. If the third of five fails, it
  // stays at 2 and the log reports 3 still to send.
  for (; delivered < waiting_.size(); ++delivered) {
    const reconcile::StoreReconciliation& s = waiting_[delivered];
    std::string error;
    if (!PostJson(limits.WebhookURL, ReconcileAlertMessage(s, now, session.env.MacID),
                  limits.WebhookTimeoutSeconds, &error)) {
      LogLine(session, "Alert webhook failed: " + error + "; " +
                           IntToStr(static_cast<long long>(waiting_.size() - delivered)) +
                           " reconcile alert(s) sent again after the next cycle");
      break;
    }
    sent_.insert(ReconcileKey(s));
    LogLine(session, "ALERT raised " + std::string(kReconcile) + ": " + reconcile::StoreSummary(s));
  }
  // Done after the loop because `s` refers into waiting_. Removing just the delivered front keeps
  // the rest in order, with the failed one first next time.
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(delivered));
}

}  // namespace halhq
