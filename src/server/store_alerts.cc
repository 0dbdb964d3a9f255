/*
 * Turns the stores' health after a server cycle, and the results of reconciliations, into JSON
 * alerts posted to a webhook. AlertMonitor compares each store's conditions with the alerts
 * already raised in state_, so only a change makes a message; raised alerts and undelivered
 * messages are kept in a state file. Its Review loads that state once, finds the changes, records
 * and queues them, delivers the queue and then saves. ReconcileAlerts works on its own lists in
 * memory and sends raised alerts only, with nothing to clear them.
 */
#include "server/store_alerts.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/json_text.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "server/alert_state.h"
#include "reconcile/reconcile_report.h"
#include "server/webhook.h"

namespace halhq {
namespace {

// These texts are part of the keys in the state file as well as of the messages. After a rename,
// alerts raised under the old text would no longer be found.
constexpr const char* kUnreachable = "unreachable";
constexpr const char* kWaiting = "waiting_too_long";
constexpr const char* kFailed = "too_many_failed";

// As the state file keeps it (valid UTF-8), so that a later run finds it.
std::string Key(const StoreHealth& h, const std::string& condition) {
  return ValidUtf8(h.co + "/" + h.branch + "/" + h.database + " " + condition);
}

bool HasLimit(int limit) { return limit != AlertSettings::kNoLimit; }

std::string Describe(const StoreAlert& a, const AlertSettings& limits) {
  const StoreHealth& h = a.store;
  std::string text = h.name + " [" + h.database + "]: ";
  if (a.condition == kUnreachable) {
    if (!a.raised) return text + "reachable again";
    return text + (h.store_fault ? "cannot be posted to: " : "cannot be reached: ") + h.error;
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

// "raised unreachable Harbour [harbour.db]": which alert a line is about.
std::string AlertName(const nlohmann::json& message) {
  return message.value("state", "") + " " + message.value("condition", "") + " " +
         message.value("store", "") + " [" + message.value("database", "") + "]";
}

}  // namespace

// "/opt/hal/" and "/opt/hal" give the same name; a lone "/" is kept.
std::string AlertServerName(const Environment& env) {
  std::string folder = env.ExePath;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return env.MacID + ":" + folder;
}

std::string AlertMessage(const StoreAlert& a, const AlertSettings& limits, const std::string& time,
                         const std::string& since, const std::string& server) {
  const StoreHealth& h = a.store;
  nlohmann::json j = {{"store", h.name},
                      {"company", h.co},
                      {"branch", h.branch},
                      {"database", h.database},
                      {"condition", a.condition},
                      {"state", StateText(a)},
                      {"time", time},
                      {"since", since},
                      {"server", server},
                      {"figures", Figures(a, limits)},
                      {"message", Describe(a, limits)}};
  return JsonText(j);
}

// Reports a change only when now differs from the recorded state, in either direction. It records
// nothing itself; Decide does that.
void AlertMonitor::Note(std::vector<StoreAlert>& changes, const StoreHealth& h,
                        const char* condition, bool now) const {
  if (now != (state_.raised.count(Key(h, condition)) > 0)) changes.push_back({h, condition, now});
}

std::vector<StoreAlert> AlertMonitor::Changes(const std::vector<StoreHealth>& stores,
                                              const AlertSettings& limits) const {
  std::vector<StoreAlert> changes;
  for (const StoreHealth& h : stores) {
    Note(changes, h, kUnreachable, !h.reachable);
    // The queue figures of an unreachable store are not judged, so its other alerts stay as they
    // are, neither raised nor cleared, until it is back.
    if (!h.reachable) continue;
    Note(changes, h, kWaiting,
         HasLimit(limits.MaxWaitingMinutes) &&
             h.queue.oldest_waiting_minutes > limits.MaxWaitingMinutes);
    // Raised by one cycle's failures, it lasts while any failed trigger is left.
    const bool failed_raised = state_.raised.count(Key(h, kFailed)) > 0;
    // With a limit of 5, a cycle of 6 failures raises the alert. If the next cycle has none but
    // failed triggers remain queued, it stays raised, and it clears once queue.failed is 0.
    // Removing the limit makes the test false and clears a raised alert too.
    Note(changes, h, kFailed,
         HasLimit(limits.MaxFailedPerCycle) &&
             (h.failed_last_cycle > limits.MaxFailedPerCycle ||
              (failed_raised && h.queue.failed > 0)));
  }
  return changes;
}

void AlertMonitor::LoadState(Session& session) {
  // Set before the read, so a failed load is not tried again in a later cycle, when it could
  // replace alerts raised since.
  loaded_ = true;
  std::string error;
  if (!LoadAlertState(AlertStatePath(session.env), &state_, &error)) {
    LogLine(session, LogPriority::kWarning,
            "Alert state: " + error + "; starting with no alert raised");
  }
}

void AlertMonitor::SaveState(Session& session) {
  std::string error;
  if (!SaveAlertState(AlertStatePath(session.env), state_, &error)) {
    LogLine(session, LogPriority::kWarning, "Alert state: " + error);
  }
}

void AlertMonitor::Decide(Session& session, const StoreAlert& a, const std::string& now) {
  const AlertSettings& limits = session.env.Alerts;
  const std::string key = Key(a.store, a.condition);
  std::string since = now;
  if (a.raised) {
    state_.raised[key] = now;
  } else {
    // The time of raising must be read before the entry is erased. Without one, since stays equal
    // to now.
    if (!state_.raised[key].empty()) since = state_.raised[key];
    state_.raised.erase(key);
  }
  // The message is completed now, so a late delivery still carries the time and figures of this
  // cycle.
  state_.undelivered.push_back(
      nlohmann::json::parse(AlertMessage(a, limits, now, since, AlertServerName(session.env))));
  // The oldest message gives way, which keeps the queue from growing while the webhook cannot be
  // reached.
  if (state_.undelivered.size() > kMaxUndelivered) {
    LogLine(session, LogPriority::kWarning,
            "Alert dropped, too many waiting for the webhook: " + AlertName(state_.undelivered[0]));
    state_.undelivered.erase(state_.undelivered.begin());
  }
  StoreLogScope scope(session, a.store.database, false);
  LogLine(session, LogPriority::kWarning,
          "ALERT " + StateText(a) + " " + a.condition + ": " + Describe(a, limits));
}

size_t AlertMonitor::Deliver(Session& session) {
  const AlertSettings& limits = session.env.Alerts;
  std::vector<nlohmann::json>& waiting = state_.undelivered;
  size_t sent = 0;
  // Stops at the first failure, so messages arrive in order and one cycle waits for at most one
  // failed post. If the third of five fails, sent is 2, the first two are erased below and three
  // remain.
  for (; sent < waiting.size(); ++sent) {
    const nlohmann::json& message = waiting[sent];
    StoreLogScope scope(session, message.value("database", ""), false);
    std::string error;
    if (!PostJson(limits.WebhookURL, JsonText(message), limits.WebhookTimeoutSeconds, &error)) {
      LogLine(session, LogPriority::kWarning,
              "Alert not delivered: " + AlertName(message) + ": " + error);
      break;
    }
    LogLine(session, "Alert delivered: " + AlertName(message));
  }
  waiting.erase(waiting.begin(), waiting.begin() + static_cast<long>(sent));
  if (!waiting.empty()) {
    LogLine(session, LogPriority::kWarning,
            IntToStr(static_cast<long long>(waiting.size())) +
                " alert(s) not delivered; sent again after the next cycle");
  }
  return sent;
}

void AlertMonitor::Review(Session& session, const ServerFields& fields) {
  const AlertSettings& limits = session.env.Alerts;
  // Without a webhook the state is neither loaded nor changed, so a condition that still holds
  // once one is configured is raised then.
  if (IsBlank(limits.WebhookURL)) return;
  // Must come before Changes, or alerts raised before a restart would be raised again.
  if (!loaded_) LoadState(session);
  const std::vector<StoreRow>& rows = fields.grdStores.Rows();
  std::vector<StoreHealth> stores;
  // Rows and cycles are paired by index, and the loop ends at the shorter of the two.
  for (size_t i = 0; i < fields.StoreCycles.size() && i < fields.grdStores.ServiceCount(); ++i) {
    stores.push_back(HealthFromCycle(rows[i], fields.StoreCycles[i]));
  }
  const std::string now = IsoTimeText(session.clock.Now());
  const std::vector<StoreAlert> changes = Changes(stores, limits);
  for (const StoreAlert& a : changes) Decide(session, a, now);
  // Deliver stands left of the || so that it runs in every cycle, also to retry older messages.
  // With the operands swapped, a cycle with changes would skip it. The state is saved only when a
  // message left the queue or an alert changed.
  if (Deliver(session) > 0 || !changes.empty()) SaveState(session);
}

namespace {

constexpr const char* kReconcile = "reconcile_differences";

// The date is part of the key, so the same store can raise one alert for each day reconciled.
std::string ReconcileKey(const reconcile::StoreReconciliation& s) {
  return s.co + "/" + s.branch + "/" + s.database + " " + s.date;
}

}  // namespace

std::string ReconcileAlertMessage(const reconcile::StoreReconciliation& s, const std::string& time,
                                  const std::string& server) {
  // Starts as an object, so it is written as {} and not null when no check has rows.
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
      {"time", time},
      {"since", time},
      {"server", server},
      {"figures", {{"date", s.date}, {"differences", s.DifferenceCount()}, {"checks", checks}}},
      {"message", reconcile::StoreSummary(s)}};
  return JsonText(j);
}

void ReconcileAlerts::Review(Session& session,
                             const std::vector<reconcile::StoreReconciliation>& stores) {
  const AlertSettings& limits = session.env.Alerts;
  if (IsBlank(limits.WebhookURL)) return;
  for (const reconcile::StoreReconciliation& s : stores) {
    // A store and date already waiting is not queued twice; the first result stays in the queue.
    // What was sent is known through sent_.
    const bool queued = std::any_of(waiting_.begin(), waiting_.end(), [&](const auto& w) {
      return ReconcileKey(w) == ReconcileKey(s);
    });
    if (s.reachable && !s.Clean() && !queued && !sent_.count(ReconcileKey(s))) waiting_.push_back(s);
  }
  const std::string now = IsoTimeText(session.clock.Now());
  size_t delivered = 0;
  // As in AlertMonitor::Deliver, the first failure ends the round. With three waiting and one
  // delivered, the warning counts 2, the failed one included.
  for (; delivered < waiting_.size(); ++delivered) {
    const reconcile::StoreReconciliation& s = waiting_[delivered];
    std::string error;
    if (!PostJson(limits.WebhookURL, ReconcileAlertMessage(s, now, AlertServerName(session.env)),
                  limits.WebhookTimeoutSeconds, &error)) {
      StoreLogScope scope(session, s.database, false);
      LogLine(session, LogPriority::kWarning,
              "Alert not delivered: raised " + std::string(kReconcile) + " " + s.name + " [" +
                  s.database + "]: " + error + "; " +
                           IntToStr(static_cast<long long>(waiting_.size() - delivered)) +
                           " reconcile alert(s) sent again after the next cycle");
      break;
    }
    sent_.insert(ReconcileKey(s));
    StoreLogScope scope(session, s.database, false);
    LogLine(session, LogPriority::kWarning,
            "ALERT raised " + std::string(kReconcile) + ": " + reconcile::StoreSummary(s));
  }
  // Erased only after the loop, as s refers to an element of waiting_ while it runs.
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(delivered));
}

}  // namespace halhq
