/*
 * Writes till events as INSERT statements: the event's own rows first, then the SvrHQTrig row that
 * announces it. WaitingTrigger supplies the columns shared by all triggers, and each event
 * function adds those that point back to its document. TillEventRows strings one fixed set of
 * events together for a branch.
 */
#include "tools/demo/till_event_rows.h"

#include "core/sql_text.h"

namespace halhq::demo {

// The extra values are appended, not merged, so they must not repeat one of the common columns, or
// the INSERT would name that column twice.
Row WaitingTrigger(const std::string& branch, const std::string& tx_tp, const LocalTime& at,
                const Row& values) {
  Row row = {{"Status", "0"},
             {"CO", "01"},
             {"Branch", branch},
             {"TxTp", tx_tp},
             {"CreateDate", DateText(at)},
             {"CreateTime", TimeText(at)},
             {"CreateUser", "TILL01"},
             {"CreateMacID", "TILL01-PC"}};
  row.insert(row.end(), values.begin(), values.end());
  return row;
}

// The trigger has no columns of its own for a pick-up: the till goes into Account, the cash-up
// number into StockCode, and date and time into Text1 and Text2. These must equal the values in
// the POSTillPickups row for the two to match.
std::vector<std::string> PickupRows(const std::string& branch, int cashup_no,
                                    const std::string& pickup_time, const LocalTime& at) {
  const std::string date = DateText(at);
  return {
      InsertRow("POSTillPickups", {{"CO", "01"}, {"Branch", branch}, {"TillNo", "01"},
                                   {"CashupNo", IntToStr(cashup_no)}, {"PickupDate", date},
                                   {"PickupTime", pickup_time}, {"Cash", "500"},
                                   {"Cheques", "0"}, {"CreditCards", "200"}, {"Vouchers", "50"},
                                   {"Wallets", "0"}, {"Transfers", "25"}, {"TenderAmount1", "0"},
                                   {"TenderAmount2", "0"}, {"TenderAmount3", "0"},
                                   {"TenderAmount4", "0"}}),
      InsertRow("SvrHQTrig", WaitingTrigger(branch, "POSPUP", at,
                                         {{"Account", "01"}, {"StockCode", IntToStr(cashup_no)},
                                          {"Text1", date}, {"Text2", pickup_time}})),
  };
}

// Here the till number travels in StockCode, not in Account as for a pick-up. The amount stands
// only in the POSPayOuts row, so the trigger alone does not tell it.
std::vector<std::string> PayoutRows(const std::string& branch, const std::string& tx_tp,
                                    const std::string& doc_no, const std::string& amount,
                                    const LocalTime& at) {
  return {
      InsertRow("POSPayOuts", {{"CO", "01"}, {"Branch", branch}, {"TillNo", "01"},
                               {"DocNo", doc_no}, {"Amount", amount}}),
      InsertRow("SvrHQTrig", WaitingTrigger(branch, tx_tp, at,
                                         {{"StockCode", "01"}, {"DocNo", doc_no},
                                          {"Text1", DateText(at)}})),
  };
}

std::vector<std::string> CashbackRows(const std::string& branch, const std::string& doc_no,
                                      const LocalTime& at) {
  const std::string date = DateText(at);
  // Header and payment both start as copies of this key, so the two rows cannot drift apart in the
  // columns that link them.
  const Row key = {{"CO", "01"},       {"Branch", branch},  {"SourceBranch", branch},
                   {"TxTp", "POSCBK"}, {"DocNo", doc_no},   {"Account", "CASH"},
                   {"TillNo", "01"}};
  Row header = key;
  // The transaction time is fixed at 11:40:00, while the trigger takes its time from the argument.
  header.insert(header.end(), {{"TranDate", date}, {"TranTime", "11:40:00"},
                               {"Details", "Cash-back"}, {"Cash", "100"}, {"CreditCards", "100"}});
  // Only the card side becomes a tender row; the cash handed out appears in the header alone.
  Row payment = key;
  payment.insert(payment.end(), {{"TranDate", date}, {"PayCode", "CARD"}, {"Amount", "100"}});
  return {InsertRow("DOCHeader", header), InsertRow("DOCPayments", payment),
          InsertRow("SvrHQTrig",
                    WaitingTrigger(branch, "POSCBK", at, {{"DocNo", doc_no}, {"TillNo", "01"}}))};
}

std::vector<std::string> VoucherEventRows(const std::string& branch, const std::string& tx_tp,
                                          const std::string& voucher_no, bool paid,
                                          const LocalTime& at) {
  Row voucher = {{"CO", "01"}, {"VoucherNo", voucher_no}, {"Status", paid ? "P" : "U"}};
  // An unpaid voucher leaves these columns out of the INSERT altogether instead of writing blanks.
  if (paid) voucher.insert(voucher.end(), {{"PaidDate", DateText(at)}, {"PaidTillNo", "01"}});
  return {InsertRow("POSVouchers", voucher),
          InsertRow("SvrHQTrig", WaitingTrigger(branch, tx_tp, at, {{"DocNo", voucher_no}}))};
}

std::vector<std::string> TillEventRows(const std::string& branch, const LocalTime& today) {
  std::vector<std::string> rows;
  // The document numbers are fixed per branch, so a second call for the same branch repeats them.
  // Each group is copied whole, which keeps a trigger behind the rows it refers to.
  for (const auto& group :
       {PickupRows(branch, 1, "10:15:00", today),
        VoucherEventRows(branch, "POSVCA", branch + "-V1", false, today),
        VoucherEventRows(branch, "POSVCS", branch + "-V2", true, today),
        PayoutRows(branch, "POSDSB", branch + "-PO1", "120", today),
        PayoutRows(branch, "POSDBP", branch + "-PO2", "35", today),
        PayoutRows(branch, "POSDSR", branch + "-PO3", "20", today),
        CashbackRows(branch, branch + "-CB1", today)}) {
    rows.insert(rows.end(), group.begin(), group.end());
  }
  return rows;
}

}  // namespace halhq::demo
