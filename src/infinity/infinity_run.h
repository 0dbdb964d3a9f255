// The values of one Infinity batch run: the platform settings read from the
// system parameters, and the document being turned into its payload. They
// are cleared at the start of every batch (texts empty, numbers zero).
#ifndef HALHQ_INFINITY_INFINITY_RUN_H_
#define HALHQ_INFINITY_INFINITY_RUN_H_

#include <string>

namespace halhq {

// Unit name of the Infinity step: the program field of its System Error
// reports.
inline constexpr const char* kSysInfinity = "SysInfinity";

struct InfinityRun {
  // Settings: SYS 211 to 215 and CO 76.
  std::string BaseURL, Username, Password, PlatformType, PartnerNumber, ExcludedAccount;
  // The document of the trigger being read; after a complete build, those of
  // the batch's last trigger.
  std::string CO, Branch, TxTp, DocNo, Account, AccountName, CardNo;
  double LoadFundsAmount = 0;
  // The JSON text posted and the platform's answer.
  std::string Payload, Response;
};

}  // namespace halhq

#endif  // HALHQ_INFINITY_INFINITY_RUN_H_
