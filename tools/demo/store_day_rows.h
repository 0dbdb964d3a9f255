// A store's busy day for tests at scale: `documents` waiting triggers of
// every type the server knows, in turns, each with the rows its handler
// reads, spread over the day from 06:00 on as tills write them. One turn is:
//
//   POSCSH  a cash sale (three lines); one with a kit (HAMPER1, exploded into
//           its components); one selling loose eggs out of their tray of 18
//           (a split item); one paid in part with a voucher (redeemed)
//   POSCSR  a cash return          POSASL  an account sale with a kit, and
//   POSART  an account return              one delivered from branch 002
//   POSPUP  a pick-up              POSVCA / POSVCS  an unpaid and a paid voucher
//   POSDSB / POSDBP / POSDSR  pay-outs    POSCBK  a cash-back   POSVDS
//   DEBMS   a debtor change        DEBMSD  a debtor removed    DEBPMT  a payment
//   STKUPD  a type the server does not handle (finished "9")
//   POSCSH and POSPUP triggers whose documents do not exist (failed "2")
//
// StoreDayMasterRows adds what those documents need to the demo's company:
// the kit and its bill of materials, the default warehouse 01 (parameter
// BRANCH 1) and vouchers sent to offline tills when redeemed (BRANCH 134).
#ifndef HALHQ_TOOLS_DEMO_STORE_DAY_ROWS_H_
#define HALHQ_TOOLS_DEMO_STORE_DAY_ROWS_H_

#include <string>
#include <vector>

#include "core/clock.h"

namespace halhq::demo {

// INSERT statements of the master data for the store's `branch`.
std::vector<std::string> StoreDayMasterRows(const std::string& branch);

// INSERT statements of the day's documents and triggers, dated `today`.
std::vector<std::string> StoreDayRows(const std::string& branch, int documents,
                                      const LocalTime& today);

// The number of trigger types of one turn.
int StoreDayTurnLength();

}  // namespace halhq::demo

#endif  // HALHQ_TOOLS_DEMO_STORE_DAY_ROWS_H_
