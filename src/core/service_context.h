// The company context of the service being processed: which store and
// database, and what the log-in loaded (company, branch, shared branches,
// accounting period, user defaults). Every handler reads it.
#ifndef HALHQ_CORE_SERVICE_CONTEXT_H_
#define HALHQ_CORE_SERVICE_CONTEXT_H_

#include <string>

namespace halhq {

struct ServiceContext {
  // The service row being processed.
  std::string ServiceCO, ServiceBranch, ServiceName;
  std::string ServiceHost, ServiceDBName, ServiceConnector;
  std::string ServiceUser, ServicePswd, ServiceOnAzure;

  // Company and branch of the log-in, and the branches whose data they share.
  std::string CO, Branch;
  std::string SHSTK, SHDEB, SHGLG, SHCRD, SHPUR, SHVIP;

  std::string UserCode = "SYSTEM";
  std::string UserName, UserGroup;

  int CurrentAP = 0;
  std::string APFromDate, APToDate;
};

}  // namespace halhq

#endif  // HALHQ_CORE_SERVICE_CONTEXT_H_
