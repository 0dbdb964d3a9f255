// The kill -9 check of the server program: one busy store day (the demo
// builder's store day on SQLite) written twice, the server run over the
// first copy to the end, and over the second started, killed with SIGKILL
// at `kills` random moments and restarted each time, then left to finish.
// Both copies' books must then hold the same figures (ledger_fingerprint.h)
// and neither may show a problem of its own.
//
// A kill moment is drawn from the seed: "after N triggers of the day are
// finished, and D ms more" (N spread over the first four fifths of the day,
// D up to max_delay_ms, so some kills fall into start-up and some into a
// posting). The delay ends early when only the last tenth of the day's
// triggers is still open, so that a fast server is killed at work and not
// after it ran out of it. The same seed draws the same moments; where
// exactly a kill lands also depends on the machine's speed.
//
//   KillOptions o{.program = "build/src/app/halHQServer", .folder = "/tmp/k9"};
//   KillReport r = RunKillCheck(o, std::cout);   // progress lines on std::cout
//   if (!r.Passed()) ...   r.failure, r.differences, r.problems say why
#ifndef HALHQ_TOOLS_FAULT_KILL_CHECK_H_
#define HALHQ_TOOLS_FAULT_KILL_CHECK_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace halhq::fault {

struct KillOptions {
  std::string program;  // the server program (halHQServer)
  std::string folder;   // work folder; its "clean" and "killed" folders are replaced
  int documents = 1100;
  int kills = 20;
  uint64_t seed = 1;
  int max_delay_ms = 300;
  int finish_seconds = 120;  // the longest a run may take to finish the day
  // [System] GroupCommit of the killed run; the clean run posts every
  // document in a transaction of its own.
  int group_commit = 1;
};

struct KillMoment {
  int after_finished = 0;    // triggers finished before the wait began
  int delay_ms = 0;          // then up to this long
  int finished_at_kill = 0;  // triggers finished when the kill came
  bool server_idle = false;  // nothing was left to do: the kill hit an idle server
};

struct KillReport {
  std::vector<KillMoment> kills;
  std::string failure;                    // a run that went wrong; empty when none
  std::vector<std::string> problems;      // each store's own problems, named by run
  std::vector<std::string> differences;   // figures of the killed run unlike the clean run's
  double clean_seconds = 0, killed_seconds = 0;
  bool Passed() const { return failure.empty() && problems.empty() && differences.empty(); }
};

// The moments of `options` (after_finished and delay_ms filled).
std::vector<KillMoment> DrawKillMoments(const KillOptions& options);

// Runs the check as described above. A day that changes during the runs
// (pay-outs and cash-backs count only on their own day) is run once more.
KillReport RunKillCheck(const KillOptions& options, std::ostream& log);

}  // namespace halhq::fault

#endif  // HALHQ_TOOLS_FAULT_KILL_CHECK_H_
