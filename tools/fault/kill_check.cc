/*
 * Compares a store day processed without interruption with the same day processed by a server that
 * is killed again and again. RunKillCheck calls RunPair, which writes two copies of the day, runs
 * the server over each and then compares the two stores. The server is a separate process, so
 * progress is seen only by polling its trigger queue in the store database through QueueWatch. The
 * clean run must succeed before the killed run starts, and both servers have ended before the
 * books are read.
 */
#include "tools/fault/kill_check.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "core/db/sqlite/session.h"
#include "tools/demo/demo_builder.h"
#include "tools/fault/ledger_fingerprint.h"
#include "tools/fault/server_process.h"

namespace halhq::fault {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One copy of the store day with the server's configuration and home folder.
struct StoreDayCopy {
  // WriteStoreDay fills these by position, so their order matters. The store is the database that
  // is polled and compared; the log receives the server's output.
  std::string config, home, store, log;
};

StoreDayCopy WriteStoreDay(const fs::path& folder, int documents, const LocalTime& today,
                           int group_commit) {
  // Whatever an earlier run left in this folder is deleted, so each copy starts with an
  // unprocessed queue.
  fs::remove_all(folder);
  fs::create_directories(folder / "home");
  demo::DemoOptions o;
  o.folder = (folder / "data").string();
  o.stores = 1;
  o.documents = documents;
  o.store_day = true;
  o.run_interval = 1;
  // The clock stands still at the given moment, so both copies are built for the same day and
  // time.
  FixedClock clock(today);
  const demo::DemoLayout layout = demo::BuildDemo(o, clock);
  StoreDayCopy copy{(folder / "MSHelp16.cnf").string(), (folder / "home").string(),
                    layout.store_paths.at(0), (folder / "server.log").string()};
  // The stream is a temporary that closes at the end of this statement, so the configuration is
  // fully on disk before a server can read it.
  std::ofstream(copy.config) << "[System]\nGroupCommit=" << group_commit
                             << "\n[Common]\nConnector=SQLite\nHost=" << o.folder
                             << "\nDBName=common.db\nServicePswd=" << o.service_password << "\n";
  return copy;
}

struct QueueCounts {
  long long finished = 0;  // "9" or "2"
  long long open = 0;      // "0" or "P"
};

// Reads the queue over its own connection, which stays open while servers start, die and restart.
class QueueWatch {
 public:
  explicit QueueWatch(const std::string& store)
      : conn_(db::sqlite::SqliteConnection::Open(store, clock_)) {}

  QueueCounts Counts() {
    // TOTAL yields 0.0 and not null on an empty table, hence the reading as double and the cast.
    // The test for a null type is needed because a comparison with null is never true and would
    // drop those rows. A status outside the two lists counts as neither finished nor open.
    db::ResultSet rs = conn_->Query(
        "SELECT TOTAL(CASE WHEN [Status] IN ('9', '2') THEN 1 ELSE 0 END) AS [Finished], "
        "TOTAL(CASE WHEN [Status] IN ('0', 'P') THEN 1 ELSE 0 END) AS [Open] FROM SvrHQTrig "
        "WHERE [TxTp] IS NULL OR [TxTp] <> 'POSINF'");
    return {static_cast<long long>(rs.AsDouble(0, "Finished")),
            static_cast<long long>(rs.AsDouble(0, "Open"))};
  }

 private:
  // Must be declared before the connection, which is opened with it: members are built in this
  // order and destroyed in reverse.
  SystemClock clock_;
  std::unique_ptr<db::Connection> conn_;
};

ServerProcess StartServer(const KillOptions& o, const StoreDayCopy& copy) {
  return ServerProcess(o.program, {"--headless", "--config", copy.config, "--home", copy.home},
                       copy.log);
}

// Polls the queue until `reached`; false when the server ended first or the
// time ran out (`why` then says which).
bool WaitFor(ServerProcess& server, QueueWatch& queue, int seconds,
             const std::function<bool(const QueueCounts&)>& reached, QueueCounts& counts,
             std::string& why) {
  // A steady clock keeps the limit right even if the system time is changed during the wait.
  const auto limit = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    // The caller's counts are refreshed on every poll, so they hold the last state seen even when
    // the wait fails. The goal is tested before the process, so a server that got there and then
    // ended still counts as a success.
    counts = queue.Counts();
    if (reached(counts)) return true;
    if (!server.Running()) {
      why = "the server ended by itself";
      return false;
    }
    if (Clock::now() > limit) {
      why = "the server did not get there within " + std::to_string(seconds) + " s";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string CountsText(const QueueCounts& c) {
  return std::to_string(c.finished) + " finished, " + std::to_string(c.open) + " open";
}

// Runs the server until no trigger is left open, then stops it. Empty when
// it did, else why not.
std::string RunToEnd(const KillOptions& o, const StoreDayCopy& copy, QueueWatch& queue) {
  ServerProcess server = StartServer(o, copy);
  QueueCounts counts;
  std::string why;
  const bool done = WaitFor(server, queue, o.finish_seconds,
                            [](const QueueCounts& c) { return c.open == 0; }, counts, why);
  // The server is stopped whether or not the wait succeeded, and a failed wait is reported ahead
  // of the exit status.
  const int status = server.Stop();
  if (!done) return why + " (" + CountsText(counts) + "; see " + copy.log + ")";
  // A stop that comes before the server has set up its signal handling ends
  // it by the signal itself.
  if (status != 0 && status != 128 + SIGTERM) {
    return "the server ended with status " + std::to_string(status);
  }
  return "";
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The killed run: every moment in turn, then the run to the end.
std::string RunWithKills(const KillOptions& o, const StoreDayCopy& copy, QueueWatch& queue,
                         std::vector<KillMoment>& moments, std::ostream& log) {
  // Each round starts a new server on the store as the previous kill left it; nothing is reset in
  // between.
  for (size_t k = 0; k < moments.size(); ++k) {
    KillMoment& m = moments[k];
    ServerProcess server = StartServer(o, copy);
    QueueCounts counts;
    std::string why;
    // The target counts from the start of the day, not from this restart. If it is already met,
    // the wait ends at the first poll and the kill may fall into start-up. An empty queue also
    // ends the wait, since the target could then never be reached.
    const auto target = [&m](const QueueCounts& c) {
      return c.finished >= m.after_finished || c.open == 0;
    };
    if (!WaitFor(server, queue, o.finish_seconds, target, counts, why)) {
      return "before kill " + std::to_string(k + 1) + ": " + why + " (" + CountsText(counts) + ")";
    }
    // The delay ends early when only the last tenth of the day is left, so
    // that a fast server is still interrupted at work rather than idle.
    const auto kill_at = Clock::now() + std::chrono::milliseconds(m.delay_ms);
    // Waits on only while more than a tenth of the triggers are open: with 1100 triggers the delay
    // is cut short once 110 or fewer are left.
    while (Clock::now() < kill_at && counts.open * 10 > counts.finished + counts.open) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      counts = queue.Counts();
    }
    server.Kill();
    // Counted again after the kill, because the server may have finished more triggers since the
    // last poll.
    counts = queue.Counts();
    m.finished_at_kill = static_cast<int>(counts.finished);
    m.server_idle = counts.open == 0;
    log << "kill " << k + 1 << "/" << moments.size() << ": after " << m.after_finished
        << " finished + " << m.delay_ms << " ms -> " << CountsText(counts)
        << (m.server_idle ? " (idle)" : "") << std::endl;
  }
  // One more server, which is not killed, works off what the last kill left behind.
  return RunToEnd(o, copy, queue);
}

// Both runs on copies of the day of `today`.
KillReport RunPair(const KillOptions& o, const LocalTime& today, std::ostream& log) {
  KillReport report;
  report.kills = DrawKillMoments(o);
  // Both copies get the same document count and moment; only the group commit setting differs, and
  // the clean run is fixed at 1.
  const StoreDayCopy clean = WriteStoreDay(fs::path(o.folder) / "clean", o.documents, today, 1);
  const StoreDayCopy killed =
      WriteStoreDay(fs::path(o.folder) / "killed", o.documents, today, o.group_commit);
  log << "store day: " << o.documents << " triggers, written in " << o.folder
      << "; killed run with GroupCommit=" << o.group_commit << std::endl;

  auto start = Clock::now();
  QueueWatch clean_queue(clean.store);
  report.failure = RunToEnd(o, clean, clean_queue);
  report.clean_seconds = SecondsSince(start);
  log << "clean run: " << report.clean_seconds << " s" << std::endl;
  // Without a finished clean run there is nothing to compare with, so the killed run is skipped.
  if (!report.failure.empty()) {
    report.failure = "clean run: " + report.failure;
    return report;
  }
  start = Clock::now();
  QueueWatch killed_queue(killed.store);
  report.failure = RunWithKills(o, killed, killed_queue, report.kills, log);
  report.killed_seconds = SecondsSince(start);
  log << "killed run: " << report.killed_seconds << " s" << std::endl;
  // A failure here does not return: the stores are still examined, so the report can also show
  // what state the books were left in.
  if (!report.failure.empty()) report.failure = "killed run: " + report.failure;

  SystemClock clock;
  auto clean_store = db::sqlite::SqliteConnection::Open(clean.store, clock);
  auto killed_store = db::sqlite::SqliteConnection::Open(killed.store, clock);
  for (const auto& [name, store] : {std::pair{"clean", clean_store.get()},
                                    std::pair{"killed", killed_store.get()}}) {
    // Each store is examined by itself because a problem present in both would not show up as a
    // difference.
    for (const std::string& p : LedgerProblems(*store)) {
      report.problems.push_back(std::string(name) + " run: " + p);
    }
  }
  report.differences =
      FingerprintDifferences(TakeFingerprint(*clean_store), TakeFingerprint(*killed_store));
  return report;
}

}  // namespace

std::vector<KillMoment> DrawKillMoments(const KillOptions& o) {
  // All randomness comes from this one generator. For each moment the target is drawn before the
  // delay; swapping the two draws would change the moments a seed stands for.
  std::mt19937_64 random(o.seed);
  // The first four fifths of the day, so that the delay after the last
  // target still finds work left.
  std::uniform_int_distribution<int> finished(0, std::max(0, o.documents * 4 / 5 - 1));
  // The upper limits are held at 0 or more, since a distribution with its bounds reversed is not
  // allowed. For 1100 documents the target above lies between 0 and 879.
  std::uniform_int_distribution<int> delay(0, std::max(0, o.max_delay_ms));
  std::vector<KillMoment> moments(static_cast<size_t>(std::max(0, o.kills)));
  for (KillMoment& m : moments) {
    m.after_finished = finished(random);
    m.delay_ms = delay(random);
  }
  // The finished count grows through the day, so the targets are put in rising order; each delay
  // stays with its target.
  std::sort(moments.begin(), moments.end(), [](const KillMoment& a, const KillMoment& b) {
    return a.after_finished < b.after_finished;
  });
  return moments;
}

KillReport RunKillCheck(const KillOptions& o, std::ostream& log) {
  log << "seed " << o.seed << ", " << o.kills << " kills" << std::endl;
  SystemClock clock;
  LocalTime today = clock.Now();
  KillReport report = RunPair(o, today, log);
  // Only the date is compared, at the start and after both runs. The repeat draws the same moments
  // from the same seed, its report replaces the first one, and the date is not checked a second
  // time.
  if (DateText(clock.Now()) != DateText(today)) {
    log << "the day changed during the runs: once more on the new day" << std::endl;
    report = RunPair(o, clock.Now(), log);
  }
  return report;
}

}  // namespace halhq::fault
