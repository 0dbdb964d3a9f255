// The trigger row being dispatched, as its handler sees it, and the handler's
// result: TrigStatus "9" on success; on failure the message in ReturnMsg.
#ifndef HALHQ_CORE_TRIGGER_VALUES_H_
#define HALHQ_CORE_TRIGGER_VALUES_H_

#include <string>

namespace halhq {

struct TriggerValues {
  long long TrigRecID = 0;
  std::string TrigCO, TrigBranch, TrigTxTp, TrigStockCode, TrigLinkCode;
  std::string TrigDescription1, TrigPriceCode, TrigAccount, TrigSubAccount;
  std::string TrigDocNo, TrigText1, TrigText2, TrigText3;
  std::string TrigStatus;
  std::string ReturnMsg;
  // Set by the dispatcher before the handler runs: the message of a trigger
  // finished "9" ("Branch [001] : 1/3 - [POSCSH] -  INV1...DONE").
  std::string DoneMessage;
  // Set by AddTriggerDoneSQL: the handler's batch carries the final status.
  // The dispatcher then writes no second status when the handler succeeds.
  bool StatusWritten = false;
};

}  // namespace halhq

#endif  // HALHQ_CORE_TRIGGER_VALUES_H_
