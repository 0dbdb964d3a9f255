#include "server/cycle.h"

#include <chrono>

#include "context/parameters.h"
#include "context/work_grids.h"
#include "core/data_modules.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "server/cycle_summary.h"
#include "server/monitor_publish.h"
#include "server/service_selection.h"
#include "server/store_errors_file.h"
#include "server/store_health.h"
#include "server/store_login_check.h"

namespace halhq {
namespace {

void ReadInfinitySwitch(Session& session, ServerFields& f) {
  f.sInfinityActive = false;
  f.sInfinity = sld_GetParam(session, "CO", 93);
  if (SameText(Trim(f.sInfinity), "Y")) f.sInfinityActive = true;
}

// The service's work after its company database is connected; true when it
// ran to its end.
bool WorkService(Session& session, ServerFields& f, const CycleSteps& steps, StoreCycle& store) {
  sld_CreateWorkGrids(session);
  session.ErrorText.clear();  // a failed log-in's reason is its own, not an earlier message
  if (!steps.LogIn(session)) {
    Free_WorkGrids(session);
    // The store is named: with several workers the line may stand far from
    // the store's "Processing Server" line.
    LogLine(session, LogPriority::kErr,
            "Processing ERROR: " + session.ErrorText + " - Store : [" +
                session.ctx.ServiceDBName + "] " + session.ctx.ServiceName);
    store.error = LogInFailure(session.ErrorText);
    return false;
  }
  store.reached = true;
  ReadInfinitySwitch(session, f);
  LogLine(session, "Store : [" + session.ctx.ServiceDBName + "] " + session.ctx.ServiceName);
  steps.ClaimTriggers(session);
  store.retried = session.queue_pass.retried;
  store.released = session.queue_pass.released;
  if (session.queue_pass.unreachable) {
    store.unreachable = true;
    store.error = session.queue_pass.reason;
    store.claimed = static_cast<int>(ClaimedRecIDs(session).size());
    Free_WorkGrids(session);
    return false;
  }
  // The store's database refused the work: the pass ended, what it did and
  // the queue as it stands are still read (a full disk still reads), and
  // the store counts as not processed; its connection is opened anew next
  // cycle.
  if (session.queue_pass.store_fault) {
    ReadStoreQueue(session, store);
    store.store_fault = true;
    store.error = session.queue_pass.reason;
    Free_WorkGrids(session);
    return false;
  }
  if (f.sInfinityActive) {
    f.sInfinityActive = false;
    steps.PrepareInfinityRun(session, f);
  }
  ReadStoreQueue(session, store);
  Free_WorkGrids(session);
  return true;
}

// One service, numbered `number` of `count`; true when it ran to its end.
// Its connections are kept for the next cycle when it did; an unexpected
// error is logged and the service's connections closed.
bool ProcessService(Session& session, ServerFields& f, const CycleSteps& steps, int number,
                    int count, StoreCycle& store) {
  const std::string position = IntToStr(number) + " of " + IntToStr(count);
  // The store's lines wait for what it did: a store with nothing to claim
  // leaves them out of the log file and the journal.
  StoreLogScope log_scope(session, session.ctx.ServiceDBName, !session.env.IdleLines);
  LogLine(session, "------->> Processing Server: " + position);
  if (!ConnectDB_HAL(session, CompanySettings(session.ctx))) {
    LogLine(session, LogPriority::kErr, session.ErrorText);
    store.error = session.ErrorText;
    return false;
  }
  bool done = false;
  try {
    done = WorkService(session, f, steps, store);
  } catch (const std::exception& e) {
    store.error = e.what();
    Free_WorkGrids(session);
    LogLine(session, LogPriority::kErr,
            "Processing ERROR: unexpected error on server " + position + ": " + e.what());
  }
  if (!done) {
    Disconnect_HAL(session);
    CloseDB_Remote(session);  // opened by a debtor master change, if any
    return false;
  }
  if (steps.monitor) PublishFailedTriggers(session, *steps.monitor, number - 1, store);
  KeepDB_HAL(session);
  KeepDB_Remote(session);
  store.idle = log_scope.Holding();
  log_scope.MarkIdle();
  LogLine(session, "------->> Processing Server: " + IntToStr(number) + " / " + IntToStr(count) +
                       " ... DONE");
  LogLine(session, " ");
  return true;
}

}  // namespace

bool Process_Services(Session& session, ServerFields& fields, const CycleSteps& steps,
                      StoreWorkers& workers) {
  const std::vector<StoreRow>& rows = fields.grdStores.Rows();
  fields.sSvrCount = static_cast<int>(fields.grdStores.ServiceCount());
  fields.LastCycle = {fields.sSvrCount, 0};
  fields.StoreCycles.resize(fields.sSvrCount);
  fields.InfinityVerifyTime.clear();
  fields.InfinityVerifyService.clear();
  const int count = fields.sSvrCount;
  // Per store, written only by the worker that works it.
  std::vector<char> begun(count, 0), worked(count, 0);
  std::vector<StoreCycle>& cycles = fields.StoreCycles;
  MonitorFigures* monitor = steps.monitor;
  const auto cycle_started = std::chrono::steady_clock::now();
  if (monitor) {
    monitor->BeginCycle({rows.begin(), rows.begin() + count},
                        WorkerCount(session.env.Workers, count), fields.sInterval,
                        session.env.Alerts);
  }
  workers.Run(session, fields, count, [&](Session& s, ServerFields& f, int i) {
    begun[i] = 1;
    SelectService(s, rows[i]);
    StoreCycleTimer timer(cycles[i]);
    worked[i] = ProcessService(s, f, steps, i + 1, count, cycles[i]);
    timer.Finish(s.clock);
    if (monitor) monitor->PublishStore(i, cycles[i], s.clock.Now());
    s.Heartbeat();
    return worked[i] != 0;
  });
  for (int i = 0; i < count; ++i) {
    if (worked[i]) ++fields.LastCycle.processed;
    if (begun[i]) continue;
    fields.LastCycle.stopped = true;
    StoreCycleTimer timer(cycles[i]);
    cycles[i].error = "not worked in this cycle: the server was stopping";
    timer.Finish(session.clock);
  }
  if (monitor) {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - cycle_started;
    monitor->EndCycle(cycles, spent.count(), session.clock.Now());
  }
  if (!session.env.ExePath.empty()) {
    const LocalTime now = session.clock.Now();
    const std::string error =
        NoteStoreErrors(session.env.ExePath + kStoreErrorsFileName,
                        {rows.begin(), rows.begin() + count}, cycles,
                        DateText(now) + " " + TimeText(now));
    if (!error.empty()) LogLine(session, LogPriority::kWarning, "Store errors: " + error);
  }
  LogCycleSummary(session, fields);
  return true;
}

bool Process_Services(Session& session, ServerFields& fields, const CycleSteps& steps) {
  StoreWorkers workers;
  return Process_Services(session, fields, steps, workers);
}

}  // namespace halhq
