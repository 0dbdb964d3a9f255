// The handlers of the trigger types, by group. A handler takes the trigger
// from session.trig; on success it sets TrigStatus "9" and returns true, on
// failure it leaves its message in ReturnMsg and returns false. A group whose
// handler is empty is finished like an unknown type: status "9" with
// "Transaction Type NOT Handled by the Server".
#ifndef HALHQ_SERVER_TRIGGER_HANDLERS_H_
#define HALHQ_SERVER_TRIGGER_HANDLERS_H_

#include <functional>
#include <string>

#include "core/session.h"

namespace halhq {

using TriggerHandler = std::function<bool(Session&)>;

struct TriggerHandlers {
  TriggerHandler sales;           // POSCSH, POSCSR, POSASL, POSART (exact case)
  TriggerHandler pickup;          // POSPUP
  TriggerHandler voucher_cashed;  // POSVCA, POSVCS
  TriggerHandler payout;          // POSDSB, POSDBP, POSDSR
  TriggerHandler cashback;        // POSCBK in any case
  TriggerHandler debtor_master;   // DEBMS...
  TriggerHandler debtor_payment;  // DEBPM...
};

// What the dispatch table does with a type.
enum class TriggerRoute {
  kSales, kPickup, kVoucherCashed, kPayout, kCashback, kDebtorMaster, kDebtorPayment,
  kFinishDone,    // POSVDS: finished without a handler
  kNotHandled,    // blank or any other type
};

TriggerRoute RouteOf(const std::string& tx_tp);

// The handler of a route; nullptr for kFinishDone, kNotHandled and a group
// whose handler is not set.
const TriggerHandler* HandlerFor(const TriggerHandlers& handlers, TriggerRoute route);

// True when a trigger may share its transaction with others of its claim
// (GroupCommit): its handler reads and writes the company database only, on
// its connection, and commits nothing on its own beyond what hal_ExecSQL runs
// (sales documents, pick-ups, pay-outs, cash-backs, cashed vouchers, and the
// types finished without a handler). The debtor handlers read other
// databases and commit in steps, and a sales document that posts to the GL
// commits its trace number and deletes the till's split rows at once: each of
// them runs in a transaction of its own.
bool JoinsCommitGroup(Session& session, TriggerRoute route, const std::string& tx_tp);

// The handlers built so far.
TriggerHandlers DefaultTriggerHandlers();

}  // namespace halhq

#endif  // HALHQ_SERVER_TRIGGER_HANDLERS_H_
