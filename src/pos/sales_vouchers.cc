/*
 * Marks the vouchers used as payment on a document as paid, one queued update per payment row with
 * PayCode "VC", and where a branch parameter asks for it also raises an offline till request. The
 * first failure ends the loop.
 */
#include "pos/sales_vouchers.h"

#include "context/parameters.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "debtors/offline_till_triggers.h"

namespace halhq {

bool poscsh_Redeem_Vouchers(Session& session, const SalesDocument& doc) {
  for (size_t row = 0; row < doc.payments.RecordCount(); ++row) {
    if (doc.payments.AsString(row, "PayCode") != "VC") continue;
    if (!poscsh_Redeem_Voucher(session, doc, row)) return false;
  }
  return true;
}

bool poscsh_Redeem_Voucher(Session& session, const SalesDocument& doc, size_t row) {
  const db::ResultSet& p = doc.payments;
  std::string voucher_no = p.AsString(row, "VoucherNo");
  // The company and the paid details come from the payment row itself, not from the session or the
  // document header.
  AddSQL(session.batch,
         "UPDATE POSVouchers SET  Status = 'P', PaidDate = " + QuotedStr(p.AsString(row, "TranDate")) +
             ", PaidTillNo = " + QuotedStr(p.AsString(row, "TillNo")) +
             ", PaidTxTp = " + QuotedStr(p.AsString(row, "TxTp")) +
             ", PaidDocNo = " + QuotedStr(p.AsString(row, "DocNo")) +
             " WHERE CO = " + QuotedStr(p.AsString(row, "CO")) +
             " AND VoucherNo = " + QuotedStr(voucher_no),
         "");
  // With any value but "Y" the queued update is all that happens. By this point it is already in
  // the batch, so a false from the request below means the batch must not be run.
  if (sld_GetParam(session, "BRANCH", 134) != "Y") return true;
  OfflineTillRequest request = otltrig_Init();
  request.CO = session.ctx.CO;
  request.Branch = session.ctx.Branch;
  request.SubAccount = "POSVCU";
  request.DocNo = voucher_no;
  if (otltrig_Generate(session, request)) return true;
  session.trig.ReturnMsg = "[poscsh_Redeem_Vouchers] " + request.ErrorText;
  return false;
}

}  // namespace halhq
