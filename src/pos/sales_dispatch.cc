/*
 * Tells whether a document needs a dispatch trigger and queues that trigger in session.batch. The
 * write does not test the delivery method or the branch again, so WantsDispatchTrigger has to be
 * asked first.
 */
#include "pos/sales_dispatch.h"

#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/system_error.h"
#include "pos/sales_program.h"
#include "writers/svr_trig.h"

namespace halhq {

bool WantsDispatchTrigger(const SalesDocument& doc) {
  return doc.DeliveryMethod == "DCDISPATCH" && !IsBlank(doc.DispatchBranch);
}

bool poscsh_Write_DispatchTrigger(Session& session, const SalesDocument& doc) {
  TSvrTrig w(*session.db.halcyon, session.clock);
  w.Prepare();
  w.CO = doc.CO;
  w.Branch = doc.DispatchBranch;
  w.TxTp = "DSPINV";
  w.StockCode = doc.TxTp;
  w.LinkCode = doc.SourceBranch;
  w.DocNo = doc.DocNo;
  w.Account = doc.Account;
  std::string result = w.GenerateSQL();
  if (result != "0") {
    // The failure is shown as a system error and also kept in ReturnMsg, which explains the false
    // return to the caller.
    ShowSystemError(session, "HQ-POSCSH-022", "Error Writing DC Dispatch Trigger: " + result,
                    kSalesProgram, "poscsh_Write_DispatchTrigger");
    session.trig.ReturnMsg = "[HQ-POSCSH-022] Error Writing DC Dispatch Trigger: " + result;
    return false;
  }
  AddSQL(session.batch, w.ReturnSQL(), "");
  return true;
}

}  // namespace halhq
