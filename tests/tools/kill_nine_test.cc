// The server program killed with SIGKILL at random moments of a busy store
// day and restarted each time posts the day exactly as a run that was never
// interrupted: the same rows and sums in every ledger, the same stock cards,
// the same outcome of every trigger, nothing left claimed. The killed server
// posts one document per transaction, or twenty (GroupCommit), against an
// uninterrupted run of one per transaction.
//
// The kill moments come from a seed drawn from the clock and printed; set
// HALHQ_KILL_SEED to repeat a run. scripts/fault-kill runs larger counts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/fault/kill_check.h"

namespace halhq {
namespace {

uint64_t Seed() {
  if (const char* seed = std::getenv("HALHQ_KILL_SEED")) return std::strtoull(seed, nullptr, 10);
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string FirstLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size() && i < 40; ++i) text += "\n  " + lines[i];
  return text;
}

class KillNineTest : public ::testing::TestWithParam<int> {};

TEST_P(KillNineTest, KilledAndRestartedServerPostsTheDayAsAnUninterruptedRun) {
  SKIP_ON_TEST_SERVER("the server program runs over a store day of SQLite files");
  testing::TempDir dir;
  fault::KillOptions o;
  o.program = HALHQ_SERVER_PROGRAM;
  o.folder = dir.File("k9");
  o.documents = 1100;  // 50 turns of every trigger type
  o.kills = 20;
  o.group_commit = GetParam();
  o.seed = Seed();
  std::cout << "HALHQ_KILL_SEED=" << o.seed << std::endl;
  RecordProperty("seed", std::to_string(o.seed));
  SCOPED_TRACE("HALHQ_KILL_SEED=" + std::to_string(o.seed));

  const fault::KillReport r = fault::RunKillCheck(o, std::cout);

  ASSERT_EQ(r.failure, "");
  EXPECT_TRUE(r.problems.empty()) << FirstLines(r.problems);
  EXPECT_TRUE(r.differences.empty()) << r.differences.size() << " figures differ (clean / killed):"
                                     << FirstLines(r.differences);
  ASSERT_EQ(r.kills.size(), 20u);
  int busy = 0;
  for (const fault::KillMoment& m : r.kills) busy += m.server_idle ? 0 : 1;
  EXPECT_GE(busy, 15) << "most kills must interrupt a server that still has work";
}

INSTANTIATE_TEST_SUITE_P(GroupCommit, KillNineTest, ::testing::Values(1, 20),
                         [](const ::testing::TestParamInfo<int>& group) {
                           return "PerTransaction" + std::to_string(group.param);
                         });

}  // namespace
}  // namespace halhq
