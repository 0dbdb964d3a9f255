// halhq-status: the health of every store of the server's category at a
// glance, and the retry of failed triggers, from the same configuration file
// as the server.
//
//   halhq-status [--config FILE] [--category CODE] [--home DIR] [--json]
//   halhq-status [--config FILE] [--category CODE] --failed STORE
//   halhq-status [--config FILE] [--category CODE] --retry STORE
//                [--recid N] [--type TXTP] [--since yyyy/mm/dd] [--yes]
//
// STORE names one service: its store name, "CO/BRANCH" or its database name.
// --failed lists the store's failed triggers and changes nothing. The retry
// lists the failed triggers it would send back to waiting (one with --recid)
// and asks before it changes anything, unless --yes.
//
// The health report ends with whether a server runs in the program folder
// (--home, as given to the server; default this program's folder), since
// when and with which configuration (running_server.h). It does not change
// the exit status.
//
// A store counts as reachable when its database connects and the server's
// log-in to it succeeds ("log-in failed: Password is INVALID" otherwise).
//
// Exit status: 0 every store reachable and within the [Alerts] limits (or the
// retry done, the list shown); 1 a store unreachable or beyond a limit (or
// the retry failed or was declined, the trigger of --recid is not failed);
// 2 bad usage; 3 the configuration, the Common database or the service list
// could not be read.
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
