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
// log-in to it succeeds ("log-in failed: Password is INVALID" otherwise), and
// the server's latest pass of it did not end on an error of its database
// (store_errors_file.h: "DATABASE ERROR: database or disk is full (the
// server's cycle of 2025/03/02 08:04:09)").
//
// A reachable store is also checked for what posting needs (store_check.h);
// one that lacks a piece is named below the table. The log-in's boxes are
// not printed: their reason stands in the table.
//
// Exit status (core/exit_status.h): 0 every store reachable, logged into,
// ready to post, within the [Alerts] limits and without failed triggers (or
// the retry done, the list shown); 1 a store has failed triggers, is beyond
// a limit or lacks a piece for posting (or the retry failed or was
// declined, the trigger of --recid is not failed); 2 a store cannot be
// reached or logged into; 3 both; plus 4 with --expect-running when no
// server runs in the program folder; 64 bad usage; 69 the Common database or
// the service list cannot be read; 78 the configuration cannot be read.
#ifndef HALHQ_SERVER_STATUS_COMMAND_H_
#define HALHQ_SERVER_STATUS_COMMAND_H_

#include <iosfwd>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/exit_status.h"

namespace halhq {

inline constexpr int kStatusHealthy = exit_status::kOk;
inline constexpr int kStatusUnhealthy = exit_status::kFindings;
inline constexpr int kStatusUsage = exit_status::kUsage;

// Runs the command with `args` (without the program name). The report goes to
// `out`, messages and the configuration's log lines to `err`; the retry's
// question is answered from `in`. `config_variable` is the value of
// HALHQ_CONFIG (may be null). `clock` gives "now" for the figures and the
// audit stamp.
int RunStatusCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                     std::ostream& err, const Clock& clock, const char* config_variable);

}  // namespace halhq

#endif  // HALHQ_SERVER_STATUS_COMMAND_H_
