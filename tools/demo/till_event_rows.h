// The demo's till events of one branch for the day `today`, each with the rows
// its handler reads and its waiting trigger: a pick-up of till 01 (cash-up 1),
// an unpaid voucher (POSVCA, sent on to the offline till 02) and a paid one
// (POSVCS), a pay-out (POSDSB), a pay-out without an amount to add (POSDBP),
// a pay-out reversal (POSDSR) and a cash-back (POSCBK), all of today.
#ifndef HALHQ_TOOLS_DEMO_TILL_EVENT_ROWS_H_
#define HALHQ_TOOLS_DEMO_TILL_EVENT_ROWS_H_

#include <string>
#include <vector>

#include "core/clock.h"

namespace halhq::demo {

// INSERT statements for company 01 and `branch`, documents before triggers.
std::vector<std::string> TillEventRows(const std::string& branch, const LocalTime& today);

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_TILL_EVENT_ROWS_H_
