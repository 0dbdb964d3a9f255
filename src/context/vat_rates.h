// The VAT rates of the company database (SysTax), loaded into session.vat in
// [SeqNo] order at every log-in.
#ifndef HALHQ_CONTEXT_VAT_RATES_H_
#define HALHQ_CONTEXT_VAT_RATES_H_

#include "core/session.h"

namespace halhq {

// Rebuilds session.vat. False with ErrorText "NO VAT Rates Found." when
// SysTax is empty, or with
//   [SysLoadParams.par_LoadVATRates] SQL Error reading "SysTax".\r"<database message>".
// on a database error (the rates read so far stay).
bool par_LoadVATRates(Session& session);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_VAT_RATES_H_
