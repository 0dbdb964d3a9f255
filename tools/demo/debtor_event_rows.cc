/*
 * Turns one debtor event into the INSERT texts that record it. A change or a removal is a single
 * SvrHQTrig row, while a payment puts a document header and a payment row ahead of its trigger.
 * The three functions share DebtorTrigger for the trigger row, and none of them touches a
 * database: the caller gets the texts to run.
 */
#include "tools/demo/debtor_event_rows.h"

#include "core/sql_text.h"
#include "tools/demo/insert_row.h"
#include "tools/demo/till_event_rows.h"

namespace halhq::demo {
namespace {

// Master changes and removals pass an empty doc_no, so their DocNo is written as an empty text.
Row DebtorTrigger(const std::string& branch, const std::string& tx_tp, const std::string& doc_no,
                  const std::string& account, const LocalTime& at) {
  return WaitingTrigger(branch, tx_tp, at,
                        {{"DocNo", doc_no}, {"TillNo", "01"}, {"Account", account}});
}

}  // namespace

std::vector<std::string> DebtorChangeRows(const std::string& branch, const std::string& account,
                                          const LocalTime& at) {
  return {InsertRow("SvrHQTrig", DebtorTrigger(branch, "DEBMS", "", account, at))};
}

std::vector<std::string> DebtorRemovalRows(const std::string& branch, const std::string& account,
                                           const LocalTime& at) {
  return {InsertRow("SvrHQTrig", DebtorTrigger(branch, "DEBMSD", "", account, at))};
}

std::vector<std::string> DebtorPaymentRows(const std::string& branch, const std::string& doc_no,
                                           const std::string& account, const std::string& amount,
                                           const LocalTime& at) {
  const std::string date = DateText(at);
  // Header and payment both start from this key so that they name the same document. Branch stays
  // 001 and the paying branch goes to SourceBranch, while the trigger is given the paying branch.
  const Row key = {{"CO", "01"},       {"Branch", "001"},  {"SourceBranch", branch},
                   {"TxTp", "DEBPMT"}, {"DocNo", doc_no},  {"Account", account},
                   {"TillNo", "01"}};
  Row header = key;
  // AP is yyyymm: March 2026 gives 2026 * 100 + 3 = 202603.
  header.insert(header.end(), {{"DrCr", "C"}, {"TranDate", date}, {"TranTime", TimeText(at)},
                               {"AP", IntToStr(at.year * 100 + at.month)},
                               {"Details", "Payment on account"},
                               {"Reference", "Cash at till 01"}, {"TotalIncl", amount},
                               {"Paid", amount}, {"Cash", amount}});
  Row payment = key;
  payment.insert(payment.end(), {{"TranDate", date}, {"PayCode", "CASH"}, {"Amount", amount}});
  return {InsertRow("DOCHeader", header), InsertRow("DOCPayments", payment),
          InsertRow("SvrHQTrig", DebtorTrigger(branch, "DEBPMT", doc_no, account, at))};
}

}  // namespace halhq::demo
