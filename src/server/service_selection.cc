/*
 * Copies one row of the Stores grid into the session's service context and builds the company
 * database settings back out of that context. CompanySettings never looks at the row, so
 * SelectService has to run first.
 */
#include "server/service_selection.h"

namespace halhq {

void SelectService(Session& session, const StoreRow& row) {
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
  // Filled by position, in the same order as CompanySettings; the fixed "N" stands where that one
  // passes the ServiceOnAzure flag.
  ctx.RemoteDB = {row.RemDBConnector, row.RemDBHost, row.RemDBUser, row.RemDBPswd, row.RemDBDBase,
                  "N"};
}

DbSettings CompanySettings(const ServiceContext& ctx) {
  return {ctx.ServiceConnector, ctx.ServiceHost,   ctx.ServiceUser,
          ctx.ServicePswd,      ctx.ServiceDBName, ctx.ServiceOnAzure};
}

}  // namespace halhq
