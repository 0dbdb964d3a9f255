// The exit statuses of halHQServer, in the scheme of every program
// (core/exit_status.h). --once adds kExitTriggersFailed and
// kExitServiceNotProcessed when both happened (3).
#ifndef HALHQ_APP_EXIT_STATUS_H_
#define HALHQ_APP_EXIT_STATUS_H_

#include "core/exit_status.h"

namespace halhq::app {

inline constexpr int kExitOk = exit_status::kOk;
inline constexpr int kExitTriggersFailed = exit_status::kFindings;  // --once: a trigger failed
// --once: a store skipped, or its pass ended on an error of its database
// (a full disk or log, an I/O error)
inline constexpr int kExitServiceNotProcessed = exit_status::kUnreachable;
inline constexpr int kExitStartUpFailed = exit_status::kUnavailable;
inline constexpr int kExitOtherInstance = exit_status::kTempFail;
inline constexpr int kExitUsage = exit_status::kUsage;    // sysexits EX_USAGE: a wrong command line
inline constexpr int kExitConfig = exit_status::kConfig;  // sysexits EX_CONFIG: the configuration is wrong

}  // namespace halhq::app

#endif  // HALHQ_APP_EXIT_STATUS_H_
