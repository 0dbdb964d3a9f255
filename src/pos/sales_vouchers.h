// Voucher redemption of a cash sale: every DOCPayments row of the document
// whose PayCode is "VC" marks its voucher paid (Status 'P', with the
// payment's date, till, type and document), and, when parameter BRANCH 134 is
// "Y", tells the offline tills of the service branch about it (one "OTLSVR"
// trigger per offline till, action "POSVCU").
//
//   UPDATE POSVouchers SET  Status = 'P', PaidDate = '2025/03/02', PaidTillNo
//   = '01', PaidTxTp = 'POSCSH', PaidDocNo = 'INV7' WHERE CO = '01' AND
//   VoucherNo = 'V100'
//
// The statements go into the document's batch: the sale, its vouchers'
// status and the tills' rows commit together or not at all, so a sale is
// never done while a voucher it was paid with can still be spent.
#ifndef HALHQ_POS_SALES_VOUCHERS_H_
#define HALHQ_POS_SALES_VOUCHERS_H_

#include <cstddef>

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

// Adds the redemption of every voucher of the document to session.batch.
// False when the offline tills cannot be read, with
// "[poscsh_Redeem_Vouchers] <the fan-out's reason>" in session.trig.ReturnMsg.
bool poscsh_Redeem_Vouchers(Session& session, const SalesDocument& doc);

// The voucher of payment row `row`; false as above.
bool poscsh_Redeem_Voucher(Session& session, const SalesDocument& doc, size_t row);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_VOUCHERS_H_
