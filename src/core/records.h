// Plain records of the parameter and VAT rate lists.
#ifndef HALHQ_CORE_RECORDS_H_
#define HALHQ_CORE_RECORDS_H_

#include <string>
#include <vector>

namespace halhq {

// One SysTax row.
struct TVatRate {
  std::string VATCode;
  std::string Description;
  double VATRate = 0;
  std::string FromDate;
  std::string ToDate;
};

// One system parameter of the effective set.
struct TParameter {
  std::string ParamCode;
  int ParamNo = 0;
  std::string ParamName;
  std::string ParamValue;
};

using ParameterList = std::vector<TParameter>;
using VatRateList = std::vector<TVatRate>;

}  // namespace halhq

#endif  // HALHQ_CORE_RECORDS_H_
