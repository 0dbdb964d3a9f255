// Makes one service of the Stores grid the one being processed: its row is
// copied into the session's service context, which the log-in and every
// handler read.
#ifndef HALHQ_SERVER_SERVICE_SELECTION_H_
#define HALHQ_SERVER_SERVICE_SELECTION_H_

#include "core/environment.h"
#include "core/server_fields.h"
#include "core/session.h"

namespace halhq {

void SelectService(Session& session, const StoreRow& row);

// The company database settings of the selected service.
DbSettings CompanySettings(const ServiceContext& ctx);

}  // namespace halhq

#endif  // HALHQ_SERVER_SERVICE_SELECTION_H_
