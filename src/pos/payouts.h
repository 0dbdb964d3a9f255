// Pay-outs (triggers "POSDSB", "POSDSR", "POSDBP"): cash paid out of a till
// drawer. A pay-out of today changes the till's running Payouts total, in one
// transaction with the trigger's status "9": "POSDSB" adds the amount,
// "POSDSR" (the reversal) subtracts it, "POSDBP" adds 0.
//
//   UPDATE POSTillMaster SET Payouts = Payouts + '120' WHERE CO = '01' AND
//   Branch = '001' AND TillNo = '01' ;
//
// Trigger values: StockCode = till (trimmed), DocNo = pay-out document, Text1
// = the pay-out's date. A pay-out of another day is acknowledged (true,
// status "9") without any update, however often it comes. A till without a
// POSTillMaster row is not an error.
//
// Failures (false, the reason in session.trig.ReturnMsg):
//   "[pospay_Read_Data] Source DATA NOT FOUND"
//   "[pospay_Read_Data] Error Reading POSPayOuts <database message>"
//   "[pospay_Update_TillMaster] Error Updating POSTillMaster: <database message>"
#ifndef HALHQ_POS_PAYOUTS_H_
#define HALHQ_POS_PAYOUTS_H_

#include "core/session.h"

namespace halhq {

bool pospay_Process(Session& session);

}  // namespace halhq

#endif  // HALHQ_POS_PAYOUTS_H_
