// The same busy store days posted by one worker and by several leave the
// same books in every store: parallel workers change how fast, never what.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/db/sqlite/session.h"
#include "support/demo_cycle.h"
#include "support/recording_operator.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/store_day_rows.h"
#include "tools/fault/ledger_fingerprint.h"

namespace halhq {
namespace {

// Builds four stores with two turns of the store day each, posts them with
// the [System] lines `system` until nothing waits, and returns each store's
// fingerprint; `problems` gets what is wrong with any store on its own.
std::vector<fault::LedgerFingerprint> PostStoreDays(const std::string& system,
                                                    std::vector<std::string>& problems) {
  testing::TempDir dir;
  FixedClock clock{LocalTime{2026, 12, 16, 5, 30, 0}};
  testing::RecordingOperator ui;
  demo::DemoOptions demo;
  demo.folder = dir.File("data");
  demo.stores = 4;
  demo.documents = 2 * demo::StoreDayTurnLength();
  demo.store_day = true;
  const demo::DemoLayout layout = demo::BuildDemo(demo, clock);
  // One cycle posts each store; the next ones find nothing left to do.
  for (int cycle = 0; cycle < 3; ++cycle) {
    if (!testing::RunDemoCycle(demo, dir, ui, clock, system)) {
      problems.push_back("start-up failed");
      return {};
    }
  }
  std::vector<fault::LedgerFingerprint> books;
  for (const std::string& path : layout.store_paths) {
    auto store = db::sqlite::SqliteConnection::Open(path, clock);
    for (const std::string& p : fault::LedgerProblems(*store)) problems.push_back(path + ": " + p);
    books.push_back(fault::TakeFingerprint(*store));
  }
  return books;
}

TEST(ParallelLedgerTest, OneWorkerAndFourPostTheSameBooks) {
  SKIP_ON_TEST_SERVER("the demo's store days are SQLite files");
  std::vector<std::string> problems;
  const auto serial = PostStoreDays("Workers=1\n", problems);
  const auto parallel = PostStoreDays("Workers=4\n", problems);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  ASSERT_EQ(serial.size(), 4u);
  ASSERT_EQ(parallel.size(), 4u);
  for (size_t s = 0; s < serial.size(); ++s) {
    EXPECT_GT(serial[s].size(), 100u) << "the fingerprint covers the books";
    const std::vector<std::string> differences =
        fault::FingerprintDifferences(serial[s], parallel[s]);
    EXPECT_TRUE(differences.empty()) << "store " << s + 1 << " (one worker / four): "
                                     << ::testing::PrintToString(differences);
  }
}

}  // namespace
}  // namespace halhq
