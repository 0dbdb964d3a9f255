// The trigger row being dispatched, as its handler sees it, and the handler's
// result: TrigStatus "9" on success; on failure the message in ReturnMsg.
#ifndef HALHQ_CORE_TRIGGER_VALUES_H_
#define HALHQ_CORE_TRIGGER_VALUES_H_

#include <string>
#include <vector>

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
  // The token of the claim this server holds on its triggers, kept by the
  // dispatcher for every trigger of the claim. Every status write is fenced
  // by it: the write lands only while the row is still "P" under this token.
  long long ClaimToken = 0;
  // Set when a fenced write found the claim gone (freed as stale and taken
  // by another run): nothing of the trigger was committed, ReturnMsg says
  // so, and the row is left to the claim's new owner.
  bool ClaimLost = false;
};

// What one pass of a store's queue did beyond its triggers' final statuses.
struct QueuePass {
  int released = 0;  // claims left by this server's earlier runs, sent back to waiting
  int retried = 0;   // triggers sent back to waiting after a transient error
  // The store's database went away during the pass and stayed away: the pass
  // ended early and its remaining claims are released at the next pass.
  bool unreachable = false;
  // The store's database refused the work (its disk or log full, an I/O
  // error, a file it may not write): the pass ended at the trigger that met
  // it, which went back to waiting with the rest of the claim.
  bool store_fault = false;
  int store_errors_before = 0;  // the session's count of store errors when the pass began
  std::string reason;  // why, when unreachable or at a store fault: the database's message
  // Seconds spent on each row of the TriggerGrid, in its order (a group's
  // commit counts to the row dispatched when it closed).
  std::vector<double> dispatch_seconds;
};

}  // namespace halhq

#endif  // HALHQ_CORE_TRIGGER_VALUES_H_
