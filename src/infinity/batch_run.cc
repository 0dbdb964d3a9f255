#include "infinity/batch_run.h"

#include <algorithm>

#include "context/parameters.h"
#include "core/log.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "infinity/accepted_batch.h"
#include "infinity/batch_send.h"
#include "infinity/batch_status.h"
#include "infinity/trigger_seeding.h"

namespace halhq {
namespace {

constexpr long long kVerifyEverySeconds = 3600;
constexpr int kPauseSliceMs = 100;

// The check runs at a service's first run of a cycle and again when an hour
// has passed. The time is kept with the service it checked, so every store
// with the step on is checked, not only the first of the cycle (whose check
// would otherwise leave the others' missing triggers unseeded for good).
void VerifyWhenDue(Session& session, ServerFields& f) {
  const std::string now = NowTime(session);
  const std::string service = session.ctx.ServiceCO + "/" + session.ctx.ServiceBranch;
  if (!f.InfinityVerifyTime.empty() && f.InfinityVerifyService == service &&
      TimeToSecs(now) <= TimeToSecs(f.InfinityVerifyTime) + kVerifyEverySeconds) {
    return;
  }
  Verify_InfinityTriggers(session);
  f.InfinityVerifyTime = now;
  f.InfinityVerifyService = service;
}

bool StopRequested(const Session& session, const ServerFields& f) {
  return f.lStopProcesses || (session.stop_requested && *session.stop_requested);
}

// False when a stop was requested before the pause was over.
bool Pause(Session& session, const ServerFields& f, const InfinitySettings& settings) {
  const long long total_ms =
      static_cast<long long>(std::max(f.sInterval, settings.min_pause_seconds)) *
      settings.second_ms;
  for (long long waited = 0; waited < total_ms && !StopRequested(session, f);) {
    const int slice = static_cast<int>(std::min<long long>(kPauseSliceMs, total_ms - waited));
    session.ui.WaitForEvents(slice);
    session.Heartbeat();  // a pause on purpose is not a hang
    waited += slice;
  }
  session.ui.ProcessEvents();
  return !StopRequested(session, f);
}

bool Read_InfinityTriggers(Session& session, db::ResultSet& triggers) {
  try {
    triggers = session.db.halcyon->Query(
        "SELECT TOP(10) * FROM SvrHQTrig WITH (NOLOCK) WHERE [CO] = " + QuotedStr(session.ctx.ServiceCO) +
        " AND [Branch] = " + QuotedStr(session.ctx.ServiceBranch) +
        " AND [TxTp] = 'POSINF' AND [Status] = '0' AND [Text1] IN( 'POSCSH', 'POSASL', "
        "'POSCSR', 'POSART') ORDER BY [CreateDate], [CreateTime] ASC");
  } catch (const db::DbError& e) {
    LogLine(session, "SQL Error reading HQSvrTrig on [" + session.ctx.ServiceHost + "] " +
                         session.ctx.ServiceDBName + "\r" + e.what());
    return false;
  }
  if (triggers.Empty()) {
    LogLine(session, session.ctx.ServiceDBName + " - No Trigger Records To Process");
    return false;
  }
  MarkStoreBusy(session);
  LogLineMain(session, IntToStr(static_cast<long long>(triggers.RecordCount())) +
                           " records to process",
              0, 1);
  LogLineMain(session, " ");
  return true;
}

InfinityRun LoadRunSettings(Session& session) {
  InfinityRun run;
  run.BaseURL = sld_GetParam(session, "SYS", 211);
  run.Username = sld_GetParam(session, "SYS", 212);
  run.Password = sld_GetParam(session, "SYS", 213);
  run.PlatformType = sld_GetParam(session, "SYS", 214);
  run.PartnerNumber = sld_GetParam(session, "SYS", 215);
  run.ExcludedAccount = sld_GetParam(session, "CO", 76);
  return run;
}

// The message of a failed batch: the platform's answer when there is one,
// else the fixed text with the reason the send or the build gave.
std::string FailureMessage(const InfinityRun& run, const std::string& error) {
  if (!IsBlank(run.Response)) return run.Response;
  const std::string text = "Failed to Process Transaction Batch";
  return IsBlank(error) ? text : text + " - " + error;
}

// The status of an accepted batch: when it cannot be written, the triggers
// are remembered and marked done at the next run instead of being sent again.
void EndAcceptedBatch(Session& session, const std::vector<std::string>& rec_ids) {
  bool written = false;
  try {
    written = Update_InfinityTriggerStatus(session, rec_ids, "9", "Successfully Processed!");
  } catch (const db::DbError&) {
    // The server date could not be read; ServerDate has reported it.
  }
  if (!written) {
    RememberAcceptedTriggers(session, rec_ids);
    return;
  }
  ClearSQL(session.batch);
  LogLine(session, " ");
}

void Process_InfinityBatch(Session& session, const db::ResultSet& triggers, const InfinitySettings& settings) {
  InfinityRun run = LoadRunSettings(session);
  std::string error;
  const bool sent = SameText(Trim(triggers.AsString(0, "TxTp")), "POSINF") &&
                    si_InfinityUpdates(session, run, triggers, settings.timeouts, error);
  if (!sent) {
    Update_InfinityTriggerStatus(session, TriggerRecIDs(triggers), "5",
                                 FailureMessage(run, error));
    return;
  }
  EndAcceptedBatch(session, TriggerRecIDs(triggers));
}

}  // namespace

void InfinityTimerTimer(Session& session, const InfinitySettings& settings) {
  session.ui.ProcessEvents();
  if (!MarkAcceptedTriggersDone(session)) return;
  LogLine(session, "Reading Infinity Transaction Triggers for: [" + session.ctx.ServiceCO + " - " +
                       session.ctx.ServiceBranch + "]");
  db::ResultSet triggers;
  if (!Read_InfinityTriggers(session, triggers)) return;
  Process_InfinityBatch(session, triggers, settings);
  ClearSQL(session.batch);
}

void Prepare_InfinityRun(Session& session, ServerFields& fields, const InfinitySettings& settings) {
  VerifyWhenDue(session, fields);
  LogLine(session, "Preparing service to read Infinity Rewards transactions...Please Wait!");
  if (!Pause(session, fields, settings)) {
    LogLine(session, "Infinity Rewards batch left for the next run: the server is stopping");
    return;
  }
  InfinityTimerTimer(session, settings);
}

}  // namespace halhq
