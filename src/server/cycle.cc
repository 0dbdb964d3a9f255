#include "server/cycle.h"

#include "context/parameters.h"
#include "context/work_grids.h"
#include "core/data_modules.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "server/cycle_summary.h"
#include "server/store_health.h"

namespace halhq {
namespace {

void SelectService(Session& session, ServerFields& f, const StoreRow& row) {
  f.sSvrDefCO = row.DefCO;
  f.sSvrDefBranch = row.DefBranch;
  f.sSvrDisplayName = row.DisplayName;
  f.sHALHost = row.LocDBHost;
  f.sHALDBase = row.LocDBDBase;
  f.sHALUser = row.LocDBUser;
  f.sHALPswd = row.LocDBPswd;
  f.sHALDBConnector = row.LocDBConnector;
  f.sHALOnAzure = row.LocDBOnAzure;
  ServiceContext& ctx = session.ctx;
  ctx.ServiceName = row.DisplayName;
  ctx.ServiceConnector = row.LocDBConnector;
  ctx.ServiceHost = row.LocDBHost;
  ctx.ServiceDBName = row.LocDBDBase;
  ctx.ServiceUser = row.LocDBUser;
  ctx.ServicePswd = row.LocDBPswd;
  ctx.ServiceOnAzure = row.LocDBOnAzure;
  ctx.ServiceCO = row.DefCO;
  ctx.ServiceBranch = row.DefBranch;
  ctx.RemoteDB = {row.RemDBConnector, row.RemDBHost, row.RemDBUser, row.RemDBPswd, row.RemDBDBase,
                  "N"};
}

DbSettings CompanySettings(const ServerFields& f) {
  return {f.sHALDBConnector, f.sHALHost, f.sHALUser, f.sHALPswd, f.sHALDBase, f.sHALOnAzure};
}

void ReadInfinitySwitch(Session& session, ServerFields& f) {
  f.sInfinityActive = false;
  f.sInfinity = sld_GetParam(session, "CO", 93);
  if (SameText(Trim(f.sInfinity), "Y")) f.sInfinityActive = true;
}

// The service's work after its company database is connected; true when it
// ran to its end.
bool WorkService(Session& session, ServerFields& f, const CycleSteps& steps, StoreCycle& store) {
  sld_CreateWorkGrids(session);
  if (!steps.LogIn(session)) {
    Free_WorkGrids(session);
    LogLine(session, "Processing ERROR: " + session.ErrorText);
    store.error = session.ErrorText;
    return false;
  }
  store.reached = true;
  ReadInfinitySwitch(session, f);
  LogLine(session, "Store : [" + f.sHALDBase + "] " + f.sSvrDisplayName);
  session.ctx.ServiceHost = f.sHALHost;
  session.ctx.ServiceDBName = f.sHALDBase;
  steps.ClaimTriggers(session);
  if (f.sInfinityActive) {
    f.sInfinityActive = false;
    steps.PrepareInfinityRun(session, f);
  }
  ReadStoreQueue(session, store);
  Free_WorkGrids(session);
  return true;
}

// One service, numbered `number` of `count`; true when it ran to its end.
// An unexpected error is logged and the service's database released.
bool ProcessService(Session& session, ServerFields& f, const CycleSteps& steps, int number,
                    int count, StoreCycle& store) {
  const std::string position = IntToStr(number) + " of " + IntToStr(count);
  LogLine(session, "------->> Processing Server: " + position);
  if (!ConnectDB_HAL(session, CompanySettings(f))) {
    LogLine(session, session.ErrorText);
    store.error = session.ErrorText;
    return false;
  }
  bool done = false;
  try {
    done = WorkService(session, f, steps, store);
  } catch (const std::exception& e) {
    store.error = e.what();
    Free_WorkGrids(session);
    LogLine(session, "Processing ERROR: unexpected error on server " + position + ": " + e.what());
  }
  Disconnect_HAL(session);
  CloseDB_Remote(session);  // opened by a debtor master change, if any
  if (!done) return false;
  LogLine(session, "------->> Processing Server: " + IntToStr(number) + " / " + IntToStr(count) +
                       " ... DONE");
  LogLine(session, " ");
  return true;
}

}  // namespace

bool Process_Services(Session& session, ServerFields& fields, const CycleSteps& steps) {
  const std::vector<StoreRow>& rows = fields.grdStores.Rows();
  fields.sSvrCount = static_cast<int>(fields.grdStores.ServiceCount());
  fields.LastCycle = {fields.sSvrCount, 0};
  fields.StoreCycles.resize(fields.sSvrCount);
  fields.InfinityVerifyTime.clear();
  fields.InfinityVerifyService.clear();
  for (int i = 0; i < fields.sSvrCount; ++i) {
    SelectService(session, fields, rows[i]);
    StoreCycleTimer timer(fields.StoreCycles[i]);
    if (ProcessService(session, fields, steps, i + 1, fields.sSvrCount, fields.StoreCycles[i])) {
      ++fields.LastCycle.processed;
    }
    timer.Finish(session.clock);
  }
  LogCycleSummary(session, fields);
  return true;
}

}  // namespace halhq
