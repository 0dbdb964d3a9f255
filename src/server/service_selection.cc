#include "server/service_selection.h"

namespace halhq {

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

}  // namespace halhq
