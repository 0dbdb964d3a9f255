// Till events of till 01 of company 01, each with the rows its handler reads
// and its waiting trigger, stamped `at` (the event's day and the trigger's
// time). TillEventRows is the demo's set for one branch: a pick-up (cash-up
// 1), an unpaid voucher (POSVCA, sent on to the offline till 02) and a paid one
// (POSVCS), a pay-out (POSDSB), a pay-out without an amount to add (POSDBP),
// a pay-out reversal (POSDSR) and a cash-back (POSCBK).
//
//   auto rows = PayoutRows("001", "POSDSB", "001-PO7", "120", at);
#ifndef HALHQ_TOOLS_DEMO_TILL_EVENT_ROWS_H_
#define HALHQ_TOOLS_DEMO_TILL_EVENT_ROWS_H_

#include <string>
#include <vector>

#include "core/clock.h"
#include "tools/demo/insert_row.h"

namespace halhq::demo {

// A waiting trigger of `tx_tp` with `values` added (DocNo, Account ...).
Row WaitingTrigger(const std::string& branch, const std::string& tx_tp, const LocalTime& at,
                const Row& values);

// A pick-up of 775 (500 cash, 200 cards, 50 vouchers, 25 transfers) taken at
// `pickup_time` under cash-up `cashup_no`.
std::vector<std::string> PickupRows(const std::string& branch, int cashup_no,
                                    const std::string& pickup_time, const LocalTime& at);

// A pay-out document of `amount` and its trigger (POSDSB, POSDBP or POSDSR).
std::vector<std::string> PayoutRows(const std::string& branch, const std::string& tx_tp,
                                    const std::string& doc_no, const std::string& amount,
                                    const LocalTime& at);

// A cash-back of 100 cash against 100 on a card, and its trigger.
std::vector<std::string> CashbackRows(const std::string& branch, const std::string& doc_no,
                                      const LocalTime& at);

// A voucher, unpaid or paid at till 01, and its POSVCA or POSVCS trigger.
std::vector<std::string> VoucherEventRows(const std::string& branch, const std::string& tx_tp,
                                          const std::string& voucher_no, bool paid,
                                          const LocalTime& at);

// The demo's till events of `branch`, dated `today`.
std::vector<std::string> TillEventRows(const std::string& branch, const LocalTime& today);

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_TILL_EVENT_ROWS_H_
