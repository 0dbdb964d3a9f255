#include "tools/demo/till_event_rows.h"

#include "core/sql_text.h"
#include "tools/demo/insert_row.h"

namespace halhq::demo {
namespace {

Row Trigger(const std::string& branch, const std::string& tx_tp, const LocalTime& today,
            const Row& values) {
  Row row = {{"Status", "0"},
             {"CO", "01"},
             {"Branch", branch},
             {"TxTp", tx_tp},
             {"CreateDate", DateText(today)},
             {"CreateTime", TimeText(today)},
             {"CreateUser", "TILL01"},
             {"CreateMacID", "TILL01-PC"}};
  row.insert(row.end(), values.begin(), values.end());
  return row;
}

std::vector<std::string> PickupRows(const std::string& branch, const std::string& date) {
  return {
      InsertRow("POSTillPickups", {{"CO", "01"}, {"Branch", branch}, {"TillNo", "01"},
                                   {"CashupNo", "1"}, {"PickupDate", date},
                                   {"PickupTime", "10:15:00"}, {"Cash", "500"},
                                   {"Cheques", "0"}, {"CreditCards", "200"}, {"Vouchers", "50"},
                                   {"Wallets", "0"}, {"Transfers", "25"}, {"TenderAmount1", "0"},
                                   {"TenderAmount2", "0"}, {"TenderAmount3", "0"},
                                   {"TenderAmount4", "0"}}),
  };
}

std::vector<std::string> PayoutRows(const std::string& branch) {
  std::vector<std::string> rows;
  for (const auto& [doc_no, amount] :
       {std::pair{"-PO1", "120"}, std::pair{"-PO2", "35"}, std::pair{"-PO3", "20"}}) {
    rows.push_back(InsertRow("POSPayOuts", {{"CO", "01"}, {"Branch", branch}, {"TillNo", "01"},
                                            {"DocNo", branch + doc_no}, {"Amount", amount}}));
  }
  return rows;
}

std::vector<std::string> CashbackRows(const std::string& branch, const std::string& date) {
  const Row key = {{"CO", "01"}, {"Branch", branch}, {"SourceBranch", branch},
                   {"TxTp", "POSCBK"}, {"DocNo", branch + "-CB1"}, {"Account", "CASH"},
                   {"TillNo", "01"}};
  Row header = key;
  header.insert(header.end(), {{"TranDate", date}, {"TranTime", "11:40:00"},
                               {"Details", "Cash-back"}, {"Cash", "100"}, {"CreditCards", "100"}});
  Row payment = key;
  payment.insert(payment.end(), {{"TranDate", date}, {"PayCode", "CARD"}, {"Amount", "100"}});
  return {InsertRow("DOCHeader", header), InsertRow("DOCPayments", payment)};
}

}  // namespace

std::vector<std::string> TillEventRows(const std::string& branch, const LocalTime& today) {
  const std::string date = DateText(today);
  std::vector<std::string> rows;
  for (const auto& group : {PickupRows(branch, date), PayoutRows(branch),
                            CashbackRows(branch, date)}) {
    rows.insert(rows.end(), group.begin(), group.end());
  }
  rows.push_back(InsertRow("POSVouchers", {{"CO", "01"}, {"VoucherNo", branch + "-V1"},
                                           {"Status", "U"}}));
  rows.push_back(InsertRow("POSVouchers", {{"CO", "01"}, {"VoucherNo", branch + "-V2"},
                                           {"Status", "P"}, {"PaidDate", date},
                                           {"PaidTillNo", "01"}}));
  const std::vector<Row> triggers = {
      Trigger(branch, "POSPUP", today, {{"Account", "01"}, {"StockCode", "1"},
                                        {"Text1", date}, {"Text2", "10:15:00"}}),
      Trigger(branch, "POSVCA", today, {{"DocNo", branch + "-V1"}}),
      Trigger(branch, "POSVCS", today, {{"DocNo", branch + "-V2"}}),
      Trigger(branch, "POSDSB", today, {{"StockCode", "01"}, {"DocNo", branch + "-PO1"},
                                        {"Text1", date}}),
      Trigger(branch, "POSDBP", today, {{"StockCode", "01"}, {"DocNo", branch + "-PO2"},
                                        {"Text1", date}}),
      Trigger(branch, "POSDSR", today, {{"StockCode", "01"}, {"DocNo", branch + "-PO3"},
                                        {"Text1", date}}),
      Trigger(branch, "POSCBK", today, {{"DocNo", branch + "-CB1"}, {"TillNo", "01"}}),
  };
  for (const Row& trigger : triggers) rows.push_back(InsertRow("SvrHQTrig", trigger));
  return rows;
}

}  // namespace halhq::demo
