// The POSINF triggers of today's sales documents: when the number of today's
// POSCSH, POSASL, POSCSR and POSART documents of the logged-in company and
// branch differs from the number of today's POSINF triggers, a trigger with
// status "0" is added for every such document that has none.
//
//   INSERT INTO SVRHQTrig ( [Status], [CO], [Branch], [TxTp], [StockCode], ... [ReturnMsg] )
//   VALUES ( '0', '01', '001', 'POSINF', '6001234', '', '', '', 'D001', '', 'INV001', 'T1',
//   'POSCSH', '', '', '2025/03/02', '08:04:09', 'SYSTEM', 'HQPC', '', '', '', '', '' )
//
// The card number is the document's UField4 up to its first "-", trimmed.
#ifndef HALHQ_INFINITY_TRIGGER_SEEDING_H_
#define HALHQ_INFINITY_TRIGGER_SEEDING_H_

#include <string>

#include "core/session.h"

namespace halhq {

// Logs "Verifying Infinity Rewards Trigger Records..." and seeds what is
// missing. A count that cannot be read is reported (System Error "000-001")
// and taken as 0; a failed search is reported and seeds nothing; a failed
// insert is reported by the SQL batch and the next document is tried.
void Verify_InfinityTriggers(Session& session);

}  // namespace halhq

#endif  // HALHQ_INFINITY_TRIGGER_SEEDING_H_
