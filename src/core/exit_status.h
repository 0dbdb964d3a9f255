// The exit statuses of every program of the server (halHQServer, halhq-db,
// halhq-status, halhq-reconcile, halhq-queue-summary, halhq-demo-db,
// halhq-till-sim), one scheme for all (docs/exit-status.md):
//
//   0   all is well
//   1   the work ran and found or left something wrong: a trigger failed, a
//       reconciliation difference, a store missing a piece of its set-up, a
//       limit breached, a command refused
//   2   a store could not be reached (connected, logged into or read), or
//       its database refused the work (a full disk or log, an I/O error)
//   3   both 1 and 2 (the two bits add up)
//   4   halhq-status --expect-running: no server runs in the program folder
//       (added to the others: 5, 6 and 7 say which of them also hold)
//   64  a wrong command line (sysexits EX_USAGE)
//   69  the Common database or its service list cannot be read, or the
//       start-up failed on it (EX_UNAVAILABLE)
//   75  the server could not take over from the running one (EX_TEMPFAIL)
//   78  the configuration is missing or wrong (EX_CONFIG)
#ifndef HALHQ_CORE_EXIT_STATUS_H_
#define HALHQ_CORE_EXIT_STATUS_H_

namespace halhq::exit_status {

inline constexpr int kOk = 0;
inline constexpr int kFindings = 1;
inline constexpr int kUnreachable = 2;
inline constexpr int kNoServer = 4;
inline constexpr int kUsage = 64;
inline constexpr int kUnavailable = 69;
inline constexpr int kTempFail = 75;
inline constexpr int kConfig = 78;

// The status of a run that found `findings` and `unreachable` stores.
inline constexpr int Of(bool findings, bool unreachable) {
  return (findings ? kFindings : 0) | (unreachable ? kUnreachable : 0);
}

}  // namespace halhq::exit_status

#endif  // HALHQ_CORE_EXIT_STATUS_H_
