// How a debtor handler commits its batch: the trigger's status "9" goes into
// the same batch as the postings, so both commit in one transaction or not at
// all.
#ifndef HALHQ_DEBTORS_POSTING_BATCH_H_
#define HALHQ_DEBTORS_POSTING_BATCH_H_

#include <string>

#include "core/session.h"

namespace halhq {

// Appends the trigger's done statement to session.batch and runs the batch
// (hal_ExecSQL). True, with TrigStatus "9", when it committed. False when it
// did not: ReturnMsg := `code` + " " + the database's message, the batch
// rolled back and emptied.
bool ExecPostingBatch(Session& session, const std::string& code);

}  // namespace halhq

#endif  // HALHQ_DEBTORS_POSTING_BATCH_H_
