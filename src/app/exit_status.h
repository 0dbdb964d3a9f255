// The exit statuses of halHQServer.
#ifndef HALHQ_APP_EXIT_STATUS_H_
#define HALHQ_APP_EXIT_STATUS_H_

namespace halhq::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitServiceNotProcessed = 1;  // --once: a service was skipped
inline constexpr int kExitStartUpFailed = 2;
inline constexpr int kExitOtherInstance = 3;
inline constexpr int kExitUsage = 64;   // sysexits EX_USAGE: a wrong command line
inline constexpr int kExitConfig = 78;  // sysexits EX_CONFIG: the configuration is wrong

}  // namespace halhq::app

#endif  // HALHQ_APP_EXIT_STATUS_H_
