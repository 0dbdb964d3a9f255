// A branch's debtor events of company 01 as its programs write them, each
// with its waiting trigger stamped `at`: a debtor master change (DEBMS; the
// branch's own debtor master holds the new row), a debtor's removal (DEBMSD)
// and a cash payment on account (DEBPMT) taken at till 01, booked under
// branch 001, which keeps the debtors of every demo store.
//
//   auto rows = DebtorPaymentRows("001", "001-R0001", "D1001", "250", at);
#ifndef HALHQ_TOOLS_DEMO_DEBTOR_EVENT_ROWS_H_
#define HALHQ_TOOLS_DEMO_DEBTOR_EVENT_ROWS_H_

#include <string>
#include <vector>

#include "core/clock.h"

namespace halhq::demo {

std::vector<std::string> DebtorChangeRows(const std::string& branch, const std::string& account,
                                          const LocalTime& at);

std::vector<std::string> DebtorRemovalRows(const std::string& branch, const std::string& account,
                                           const LocalTime& at);

std::vector<std::string> DebtorPaymentRows(const std::string& branch, const std::string& doc_no,
                                           const std::string& account, const std::string& amount,
                                           const LocalTime& at);

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_DEBTOR_EVENT_ROWS_H_
