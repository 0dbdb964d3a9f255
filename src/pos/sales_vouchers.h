// Voucher redemption of a committed cash sale: every DOCPayments row of the
// document whose PayCode is "VC" marks its voucher paid (Status 'P', with the
// payment's date, till, type and document) in a transaction of its own, and,
// when parameter BRANCH 134 is "Y", tells the offline tills of the service
// branch about it (one "OTLSVR" trigger per offline till, action "POSVCU").
//
//   UPDATE POSVouchers SET  Status = 'P', PaidDate = '2025/03/02', PaidTillNo
//   = '01', PaidTxTp = 'POSCSH', PaidDocNo = 'INV7' WHERE CO = '01' AND
//   VoucherNo = 'V100'
//
// A failed update is rolled back and reported by the batch executor; neither
// it nor the fan-out changes the document's outcome. Call only when no
// statement is pending in session.batch.
#ifndef HALHQ_POS_SALES_VOUCHERS_H_
#define HALHQ_POS_SALES_VOUCHERS_H_

#include <cstddef>

#include "core/session.h"
#include "pos/sales_document.h"

namespace halhq {

// Always true.
bool poscsh_Redeem_Vouchers(Session& session, const SalesDocument& doc);

// The voucher of payment row `row`.
void poscsh_Redeem_Voucher(Session& session, const SalesDocument& doc, size_t row);

}  // namespace halhq

#endif  // HALHQ_POS_SALES_VOUCHERS_H_
