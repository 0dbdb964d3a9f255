// How one store stands: the figures of its trigger queue (SvrHQTrig) as read
// at one moment, and what the latest processing cycle did for it. Plain
// values: the cycle fills them, the window, the status tool and the alerts
// read them.
//
//   waiting 2, claimed 0, failed 1 ("2"), done today 14, oldest waiting 35 minutes,
//   last failure 2025/03/02 08:01:10 "[HQ-POSCSH-003] NO DocHeader Record Found",
//   loyalty (POSINF) pending 1, failed ("5") 0
#ifndef HALHQ_CORE_STORE_CYCLE_H_
#define HALHQ_CORE_STORE_CYCLE_H_

#include <string>
#include <vector>

namespace halhq {

// The queue of one company and branch. Counts of waiting, claimed and done
// leave the loyalty rows (type POSINF) out; they have their own two counts.
struct QueueFigures {
  int waiting = 0;     // "0"
  int claimed = 0;     // "P"
  int failed = 0;      // "2"
  int done_today = 0;  // "9" with today's ProcessDate
  // Minutes since the creation stamp of the oldest waiting trigger; -1 when
  // nothing waits (or no waiting trigger carries a creation stamp).
  long long oldest_waiting_minutes = -1;
  long long oldest_waiting_seconds = -1;  // the same age in seconds
  std::string last_failure_time;     // "yyyy/mm/dd hh:mm:ss" of the latest "2"/"5"; blank: none
  std::string last_failure_message;  // its message on one line
  int loyalty_pending = 0;           // POSINF "0" or "P"
  int loyalty_failed = 0;            // "5"
};

// A trigger of a cycle's claim that reached its final status ("9" done or
// "2" failed), with its type and the seconds its dispatch took.
struct FinishedTrigger {
  std::string txtp, status;
  double seconds = 0;
};

// One store in the latest cycle, and the last time its cycle was clean.
struct StoreCycle {
  bool reached = false;  // connected and logged in
  bool clean = false;    // no log-in or database failure in this cycle
  std::string error;     // why not reached, or which read failed
  int claimed = 0;       // triggers claimed in this cycle
  int done = 0;          // of those, finished "9"
  int failed = 0;        // of those, failed "2"
  std::vector<FinishedTrigger> finished;  // those done or failed, in claim order
  int retried = 0;       // of those, sent back to waiting after a transient error
  int released = 0;      // claims of this server's earlier runs sent back to waiting
  // The database went away during the store's work and stayed away; `error`
  // says why. Its remaining claims are released at its next cycle.
  bool unreachable = false;
  // The store's database refused the work (disk or log full, I/O error, a
  // file it may not write); `error` holds its message. The pass ended there
  // and its claims went back to waiting.
  bool store_fault = false;
  double seconds = 0;    // time spent on the store
  bool queue_read = false;  // `queue` holds this cycle's figures
  // Worked to its end with nothing to claim and nothing to report; its
  // lines are left out of the log file and the journal ([Logs] IdleLines).
  bool idle = false;
  bool idle_before = false;  // `idle` of the cycle before
  QueueFigures queue;
  std::string last_clean_cycle;  // "yyyy/mm/dd hh:mm:ss"; blank: never
};

}  // namespace halhq

#endif  // HALHQ_CORE_STORE_CYCLE_H_
