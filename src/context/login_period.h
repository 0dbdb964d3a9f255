// The accounting period of today (the Common server's date) for the log-in:
// CurrentAP, APFromDate and APToDate from the company's SYSAP row that
// contains today. A period that exists but is not open opens itself when an
// earlier period exists:
//
//   UPDATE SYSAP SET [Apactive] = 'Y',[Apopen] = 'Y' WHERE CO = '01' AND AP = '202503'
#ifndef HALHQ_CONTEXT_LOGIN_PERIOD_H_
#define HALHQ_CONTEXT_LOGIN_PERIOD_H_

#include "core/session.h"

namespace halhq {

// False with ErrorText "Accounting Period NOT Defined for Date : <today>",
// or with PeriodError set and "Accounting Period for : <today> is NOT OPEN" /
// " is NOT ACTIVE". A database error reading the periods is shown as System
// Error "500009" and sets PeriodError. A failing server clock was already
// shown by ServerDate and is thrown on (db::DbError).
bool sli_GetPeriod(Session& session);

// Opens and activates period `ap` of ctx.CO in one transaction. False after
// an error box when no earlier period exists, or when the update fails (the
// batch executor reports it). Throws LookupError when the periods cannot be
// read.
bool sli_OpenPeriod(Session& session, int ap);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOGIN_PERIOD_H_
