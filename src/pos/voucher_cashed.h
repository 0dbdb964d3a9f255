// Voucher events (triggers "POSVCA" and "POSVCS", handled alike): every
// offline till of the trigger's branch must know a voucher that is still
// unpaid. The handler reads the voucher (POSVouchers of the trigger's CO and
// VoucherNo = DocNo); unless its Status is "P" (paid) it sends it to the
// offline tills through the offline-till fan-out: one "OTLSVR" trigger per
// offline till with action "POSVCA", description "Share Unpaid Voucher To ALL
// Tills" and the voucher number as document number. A branch without offline
// tills is not a failure. The till rows and the trigger's status "9" commit in
// one transaction, so the voucher is sent to the tills once per event, however
// often the trigger runs again after a failure or a crash.
//
// Failures (false, the reason in session.trig.ReturnMsg):
//   "[popvca_Read_Voucher] Voucher NOT FOUND"
//   "[popvca_Read_Voucher] Error Reading POSVouchers <database message>"
//   the fan-out's reason when it rejects the request ("Company Code is Blank" ...)
//     or cannot read the offline tills ("SQL Error on Table: POSTillMaster :-<message>")
//   "[popvca_Share_Voucher] SQL Error on Table: SVRTrig :-<database message>"
//     when the batch of the till rows and the status fails (nothing is written)
#ifndef HALHQ_POS_VOUCHER_CASHED_H_
#define HALHQ_POS_VOUCHER_CASHED_H_

#include "core/session.h"

namespace halhq {

bool popvca_Process(Session& session);

}  // namespace halhq

#endif  // HALHQ_POS_VOUCHER_CASHED_H_
