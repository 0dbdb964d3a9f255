// A failing disk under a store, at every write of its day: a small store day
// is posted once without a fault for the reference books, then, for every N
// from 1 to the number of writes (or syncs) that run made, a fresh copy of
// the day is worked by one server whose store's disk fails from the Nth
// write (full, or an I/O error) or sync (an I/O error) on. A cycle that the
// fault leaves with work undone says why in the store's summary and fails
// no document for it; once the disk is back, the next cycle of the same
// server (its connections kept) leaves the books of the reference run: the
// same rows and sums, every trigger ending as it ended there, nothing left
// claimed, no document posted twice. The server posts one document per
// transaction, or up to twenty in one (GroupCommit).
//
// A case that goes wrong is listed with its N and what was wrong, all of
// them in one failure per fault, so a run shows the whole sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/db/sqlite/session.h"
#include "core/session.h"
#include "server/server_controller.h"
#include "server/startup.h"
#include "support/demo_cycle.h"
#include "support/fault_vfs.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/fault/ledger_fingerprint.h"

namespace halhq {
namespace {

namespace fs = std::filesystem;
using testing::DiskFault;
using testing::FaultVfs;

// A server started over the demo in `folder` as the program starts one (its
// own claims kept in its home folder), working its cycles with the
// connections it keeps from one to the next.
class DemoServer {
 public:
  // `system`: the lines of the configuration's [System] section.
  DemoServer(const demo::DemoOptions& demo, const testing::TempDir& dir, Clock& clock,
             const std::string& system)
      : session_(ui, clock), controller_(session_) {
    StartOptions options;
    options.program_file = dir.File("bin/halHQServer");
    options.home_dir = dir.File("home");
    options.config_file = dir.File("MSHelp16.cnf");
    testing::WriteDemoConfig(demo, options.config_file, system);
    started_ = controller_.StartUp(options);
    if (started_) controller_.Start();
  }

  bool started() const { return started_; }
  // One cycle; the store's figures of it.
  const StoreCycle& Cycle() {
    controller_.MainTimerTimer();
    return controller_.fields().StoreCycles.at(0);
  }

  testing::RecordingOperator ui;

 private:
  Session session_;
  ServerController controller_;
  bool started_ = false;
};

std::string FirstLines(const std::vector<std::string>& lines, size_t count,
                       const std::string& separator = "; ") {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < count; ++i) text += (i ? separator : "") + lines[i];
  if (lines.size() > count) text += "; ... (" + std::to_string(lines.size()) + " in all)";
  return text;
}

// "6-65, 70, 72-80": the numbers of `ns` (ascending) as ranges.
std::string Ranges(const std::vector<int>& ns) {
  std::string text;
  for (size_t i = 0; i < ns.size();) {
    size_t j = i;
    while (j + 1 < ns.size() && ns[j + 1] == ns[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(ns[i]) +
            (j > i ? "-" + std::to_string(ns[j]) : "");
    i = j + 1;
  }
  return text;
}

// The fault, and how many documents share a transaction ([System]
// GroupCommit).
struct SweepCase {
  DiskFault fault;
  int group_commit;
};

void PrintTo(const SweepCase& c, std::ostream* out) {
  *out << testing::FaultName(c.fault) << ", GroupCommit=" << c.group_commit;
}

class DiskFaultSweepTest : public ::testing::TestWithParam<SweepCase> {
 protected:
  void SetUp() override {
    SKIP_ON_TEST_SERVER("the fault layer sits under SQLite's files");
    demo_.folder = dir_.File("day");
    demo_.stores = 1;
    demo_.documents = 5;  // cash sales, a cash refund, an account sale and its return
    demo::BuildDemo(demo_, clock_);
    fs::copy(demo_.folder, dir_.File("pristine"));
    store_ = fs::path(demo_.folder) / "store01.db";
  }

  // The day in its first state again, and a server's folder without files.
  void FreshDay() {
    fs::remove_all(demo_.folder);
    fs::copy(dir_.File("pristine"), demo_.folder);
    fs::remove_all(dir_.File("home"));
  }

  fault::LedgerFingerprint Books() {
    return fault::TakeFingerprint(*db::sqlite::SqliteConnection::Open(store_.string(), clock_));
  }
  std::vector<std::string> Problems() {
    return fault::LedgerProblems(*db::sqlite::SqliteConnection::Open(store_.string(), clock_));
  }

  DiskFault Fault() const { return GetParam().fault; }
  std::string System() const {
    return "GroupCommit=" + std::to_string(GetParam().group_commit) + "\n";
  }

  int Calls(const FaultVfs& disk) const {
    return Fault() == DiskFault::kSyncError ? disk.Syncs() : disk.Writes();
  }

  // What is wrong after a clean cycle: the store's own problems first (a
  // trigger left claimed, a document posted twice), then the figures unlike
  // the reference's; empty when nothing.
  std::string WhatIsWrong(const fault::LedgerFingerprint& reference) {
    std::vector<std::string> wrong = Problems();
    for (const std::string& difference : fault::FingerprintDifferences(reference, Books())) {
      wrong.push_back(difference);
    }
    return FirstLines(wrong, 3);
  }

  // In memory where the machine has it: the day's cases sync thousands of
  // times, and what is counted is SQLite's calls, not the disk's.
  static fs::path Folder() {
    return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  }

  // One case: a fresh day, a server whose first cycle meets the fault from
  // the `n`th call on, then the disk back and a cycle of the same server.
  // What went wrong; empty when nothing. Counts a case whose fault was met
  // in `fired`.
  std::string RunCase(FaultVfs& disk, int n, const fault::LedgerFingerprint& reference,
                      int* fired) {
    FreshDay();
    DemoServer server(demo_, dir_, clock_, System());
    if (!server.started()) return "the start-up failed";
    std::string wrong;
    disk.Arm(Fault(), n);
    const StoreCycle& faulted = server.Cycle();
    if (disk.Failed() > 0) ++*fired;
    disk.Disarm();
    // A cycle that left work undone says why. (SQLite keeps some faults to
    // itself: a checkpoint when the last connection closes fails unseen,
    // and the log it leaves is checkpointed by the next connection.)
    if (faulted.done + faulted.failed < reference_finished_) {
      const std::string summary =
          std::string("DATABASE ERROR: ") +
          (Fault() == DiskFault::kFull ? "database or disk is full" : "disk I/O error");
      if (!SummarySays(server.ui, summary)) {
        wrong += "work left undone, and the summary does not say \"" + summary + "\"; ";
      }
      if (faulted.clean) wrong += "work left undone, and the cycle counts as clean; ";
    }
    // The pass ends at the fault: no document after it meets a transaction
    // the fault left open.
    if (Logs(server.ui, "A transaction is already active")) {
      wrong += "a later unit of work met \"A transaction is already active\"; ";
    }
    server.Cycle();
    const std::string after_one = WhatIsWrong(reference);
    if (after_one.empty()) return wrong;
    // Whether a second cycle mends it tells work left for later from work lost.
    server.Cycle();
    const std::string after_two = WhatIsWrong(reference);
    return wrong + "after one clean cycle: " + after_one +
           (after_two.empty() ? " (a second cycle mends it)" : "");
  }

  static bool SummarySays(const testing::RecordingOperator& ui, const std::string& text) {
    return std::any_of(ui.log.begin(), ui.log.end(), [&](const std::string& line) {
      return line.find("Summary ") != std::string::npos && line.find(text) != std::string::npos;
    });
  }
  static bool Logs(const testing::RecordingOperator& ui, const std::string& text) {
    return std::any_of(ui.log.begin(), ui.log.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  }

  testing::TempDir dir_{Folder()};
  FixedClock clock_{LocalTime{2026, 12, 16, 5, 30, 0}};
  demo::DemoOptions demo_;
  fs::path store_;
  int reference_finished_ = 0;  // triggers the reference cycle finished ("9" or "2")
};

TEST_P(DiskFaultSweepTest, AFaultAtEveryWriteHealsToTheReferenceBooks) {
  const auto started = std::chrono::steady_clock::now();
  FaultVfs disk(store_.string());

  // The reference: the day posted without a fault, and the calls it made.
  FreshDay();
  int calls = 0;
  {
    DemoServer server(demo_, dir_, clock_, System());
    ASSERT_TRUE(server.started()) << FirstLines(server.ui.log, 20, "\n");
    const int before = Calls(disk);
    const StoreCycle& cycle = server.Cycle();
    calls = Calls(disk) - before;
    ASSERT_TRUE(cycle.clean) << cycle.error;
    ASSERT_GT(cycle.done, 0);
    reference_finished_ = cycle.done + cycle.failed;
  }
  const fault::LedgerFingerprint reference = Books();
  ASSERT_TRUE(Problems().empty()) << FirstLines(Problems(), 10);
  ASSERT_GT(calls, 0);

  std::vector<std::string> failures;
  std::vector<int> failed_ns;
  int fired = 0;
  for (int n = 1; n <= calls; ++n) {
    const std::string wrong = RunCase(disk, n, reference, &fired);
    if (wrong.empty()) continue;
    failures.push_back("N=" + std::to_string(n) + ": " + wrong);
    failed_ns.push_back(n);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << ::testing::PrintToString(GetParam()) << ": " << calls
            << " cases, the fault met in " << fired
            << ", " << seconds << " seconds" << std::endl;
  RecordProperty("cases", calls);
  RecordProperty("seconds", std::to_string(seconds));
  // Every N up to the reference's count is met by the faulted cycle.
  EXPECT_EQ(fired, calls);
  EXPECT_TRUE(failures.empty()) << failures.size() << " of " << calls
                                << " cases went wrong, N = " << Ranges(failed_ns) << ":\n"
                                << FirstLines(failures, 30, "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DiskFaultSweepTest,
    ::testing::Values(SweepCase{DiskFault::kFull, 1}, SweepCase{DiskFault::kWriteError, 1},
                      SweepCase{DiskFault::kSyncError, 1}, SweepCase{DiskFault::kFull, 20},
                      SweepCase{DiskFault::kWriteError, 20}, SweepCase{DiskFault::kSyncError, 20}),
    [](const ::testing::TestParamInfo<SweepCase>& c) {
      return std::string(testing::FaultName(c.param.fault)) + "PerTransaction" +
             std::to_string(c.param.group_commit);
    });

}  // namespace
}  // namespace halhq
