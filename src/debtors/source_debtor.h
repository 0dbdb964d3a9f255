// The branch's own debtor row that a debtor master change copies: read from
// the service's source database (session.db.remote), configured per service
// by the vcServices columns RemDBHost, RemDBDBase, RemDBUser, RemDBPswd and
// RemDBConnector. The connection is opened on first use and kept until the
// cycle closes it at the end of the service.
#ifndef HALHQ_DEBTORS_SOURCE_DEBTOR_H_
#define HALHQ_DEBTORS_SOURCE_DEBTOR_H_

#include <string>
#include <vector>

#include "core/session.h"

namespace halhq {

// The source row: its key as read, and the 105 copied columns as quoted
// literals in the order of kDebtorMasterColumns.
struct SourceDebtor {
  std::string CO, Branch, Account;
  std::vector<std::string> values;
};

// Reads DEBMaster (CO, SHDEB, TrigAccount) from the source database. False
// with ReturnMsg "[300001] NO DebMaster Record Found" when there is no row;
// false with ReturnMsg "[300002] SQL Error Reading DEBMaster : <reason>" and
// a log line when no source database is configured, it cannot be opened, or
// the read fails.
bool sud_ReadSourceRec(Session& session, SourceDebtor& source);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_SOURCE_DEBTOR_H_
