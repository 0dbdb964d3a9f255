// Reference look-ups shared by the start-up, the log-in and the handlers.
//
//   slc_GetEXETitle(session, "halHQServer.exe")   // vcMainMenu title of "halHQServer"
//   sld_GetPrevAP(session, 202503, 1)             // 202502 when that period exists
//   sld_GetTxDesc(session, "POSCSH", description) // description + ResultStr[1..5]
#ifndef HALHQ_CONTEXT_LOOKUPS_H_
#define HALHQ_CONTEXT_LOOKUPS_H_

#include <string>

#include "core/session.h"

namespace halhq {

// The display title of a program file from vcMainMenu (Common): the program
// name is the file name before its first "." (empty when it has none). Empty
// when there is no row. A database error is shown as System Error "SLC-004"
// and gives an empty title.
std::string slc_GetEXETitle(Session& session, const std::string& exe_name);

// The period `steps` places below `ap` among the company's (ctx.CO) periods,
// counting `ap` itself as place 0; 0 when there are not enough. A found
// period also fills ResultInt[1] (the period), ResultStr[1] (FromDate),
// ResultStr[2] (ToDate) and ResultStr[3] ("FromDate - ToDate"); otherwise the
// results stay as they were. Throws LookupError on a database error.
int sld_GetPrevAP(Session& session, int ap, int steps);

// The vcSysTxTp description of a transaction type of the suite, with
// ResultStr[1..5] := DrCr, ApplyTax, AllowDiscount, AllowGL, TxTpType. All
// results are cleared first; an unknown type leaves them empty. Read once
// per claim set (core/read_ahead.h). Throws LookupError on a database error.
void sld_GetTxDesc(Session& session, const std::string& tx_tp, std::string& description);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOOKUPS_H_
