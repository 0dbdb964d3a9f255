/*
 * Turns a trigger's type text into a route, and the route into a handler and a yes or no on
 * sharing a transaction. The dispatch code calls RouteOf first and passes its result on, so the
 * other functions never parse the type themselves. A new type needs a case in RouteOf, and a new
 * route one in both switches.
 */
#include "server/trigger_handlers.h"

#include "core/sql_text.h"
#include "debtors/debtor_master.h"
#include "debtors/debtor_payments.h"
#include "pos/cashbacks.h"
#include "pos/payouts.h"
#include "pos/sales_documents.h"
#include "pos/sales_post.h"
#include "pos/till_pickups.h"
#include "pos/voucher_cashed.h"

namespace halhq {

TriggerRoute RouteOf(const std::string& t) {
  if (t == "POSCSH" || t == "POSCSR" || t == "POSASL" || t == "POSART") return TriggerRoute::kSales;
  if (t == "POSPUP") return TriggerRoute::kPickup;
  if (t == "POSVCA" || t == "POSVCS") return TriggerRoute::kVoucherCashed;
  if (t == "POSDSB" || t == "POSDBP" || t == "POSDSR") return TriggerRoute::kPayout;
  // Matched in any letter case, unlike the exact comparisons around it: "poscbk" is a cashback,
  // while "poscsh" falls through to kNotHandled.
  if (SameText(t, "POSCBK")) return TriggerRoute::kCashback;
  if (t == "POSVDS") return TriggerRoute::kFinishDone;
  // Only the first five characters count, so "DEBMS01" matches; a shorter or empty text compares
  // unequal and does not throw.
  if (t.compare(0, 5, "DEBMS") == 0) return TriggerRoute::kDebtorMaster;
  if (t.compare(0, 5, "DEBPM") == 0) return TriggerRoute::kDebtorPayment;
  return TriggerRoute::kNotHandled;
}

const TriggerHandler* HandlerFor(const TriggerHandlers& h, TriggerRoute route) {
  const TriggerHandler* handler = nullptr;
  switch (route) {
    case TriggerRoute::kSales: handler = &h.sales; break;
    case TriggerRoute::kPickup: handler = &h.pickup; break;
    case TriggerRoute::kVoucherCashed: handler = &h.voucher_cashed; break;
    case TriggerRoute::kPayout: handler = &h.payout; break;
    case TriggerRoute::kCashback: handler = &h.cashback; break;
    case TriggerRoute::kDebtorMaster: handler = &h.debtor_master; break;
    case TriggerRoute::kDebtorPayment: handler = &h.debtor_payment; break;
    case TriggerRoute::kFinishDone:
    case TriggerRoute::kNotHandled: return nullptr;
  }
  // An unset std::function tests false and becomes nullptr here, so callers never invoke an empty
  // one. The pointer refers into `h`, which must outlive it.
  return *handler ? handler : nullptr;
}

bool JoinsCommitGroup(Session& session, TriggerRoute route, const std::string& tx_tp) {
  switch (route) {
    case TriggerRoute::kSales: return !poscsh_PostsGL(session, tx_tp);
    case TriggerRoute::kPickup:
    case TriggerRoute::kVoucherCashed:
    case TriggerRoute::kPayout:
    case TriggerRoute::kCashback:
    case TriggerRoute::kFinishDone:
    case TriggerRoute::kNotHandled: return true;
    case TriggerRoute::kDebtorMaster:
    case TriggerRoute::kDebtorPayment: return false;
  }
  return false;
}

TriggerHandlers DefaultTriggerHandlers() {
  TriggerHandlers h;
  h.sales = poscsh_ProcessDocument;
  h.pickup = poppup_Process;
  h.payout = pospay_Process;
  h.cashback = poscbk_Process;
  h.voucher_cashed = popvca_Process;
  h.debtor_master = sud_Process_DebMaster;
  h.debtor_payment = debpmt_Process_Payment;
  return h;
}

}  // namespace halhq
