// halhq-status: the health of every store of the server's category at a
// glance, and the retry of failed triggers, from the same configuration file
// as the server.
//
//   halhq-status [--config FILE] [--category CODE] [--json]
//   halhq-status [--config FILE] [--category CODE] --retry STORE
//                [--type TXTP] [--since yyyy/mm/dd] [--yes]
//
// STORE names one service: its store name, "CO/BRANCH" or its database name.
// The retry lists the failed triggers it would send back to waiting and asks
// before it changes anything, unless --yes.
//
// Exit status: 0 every store reachable and within the [Alerts] limits (or the
// retry done); 1 a store unreachable or beyond a limit (or the retry failed or
// was declined); 2 bad usage; 3 the configuration, the Common database or the
// service list could not be read.
#ifndef HALHQ_SERVER_STATUS_COMMAND_H_
#define HALHQ_SERVER_STATUS_COMMAND_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "core/clock.h"

namespace halhq {

inline constexpr int kStatusHealthy = 0;
inline constexpr int kStatusUnhealthy = 1;
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusNoConfiguration = 3;

// Runs the command with `args` (without the program name). The report goes to
// `out`, messages and the configuration's log lines to `err`; the retry's
// question is answered from `in`. `config_variable` is the value of
// HALHQ_CONFIG (may be null). `clock` gives "now" for the figures and the
// audit stamp.
int RunStatusCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err, const Clock& clock, const char* config_variable);

}  // namespace halhq

#endif  // HALHQ_SERVER_STATUS_COMMAND_H_
