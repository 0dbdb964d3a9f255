// The log-in's last step: the parameter set and VAT rates of the company and
// branch, and the default bank named by parameter CO 69.
#ifndef HALHQ_CONTEXT_LOGIN_PARAMS_H_
#define HALHQ_CONTEXT_LOGIN_PARAMS_H_

#include <string>

#include "core/session.h"

namespace halhq {

// Loads parameters and VAT rates for ctx.CO and ctx.Branch; a failed load is
// logged as "Parameter Load ERROR: " + its message and the log-in goes on.
// Clears the bank values and, when CO 69 is not blank, loads that bank.
// Always true.
bool sli_LoadParams(Session& session);

// BankName, BankBranchCode and BankAccNo of GLGBankMaster `bank_code` of
// ctx.CO (left empty when there is no such bank). False after System Error
// "999999" on a database error.
bool sli_LoadDefaultBank(Session& session, const std::string& bank_code);

}  // namespace halhq

#endif  // HALHQ_CONTEXT_LOGIN_PARAMS_H_
