// The daily reconciliation of the server without a window: [Reconcile] At=
// set and passed, one cycle reconciles the day before and logs each store.
#include <gtest/gtest.h>

#include <sstream>

#include "app/exit_status.h"
#include "app/headless_runner.h"
#include "server/server_fixture.h"

namespace halhq::app {
namespace {

TEST(HeadlessReconcileTest, DayBeforeReconciledAfterTheCycleOnceAtIsPassed) {
  for (const char* at : {"08:00", "08:05"}) {
    halhq::testing::ServerFixture f;  // 2025/03/02 08:04:09
    f.AddService({"01", "001", "Main Street", "store1.db"});
    StartOptions options = f.Options();
    options.config_file = f.WriteConfig(std::string("[Reconcile]\nAt=") + at + "\n");
    std::ostringstream out;
    EXPECT_EQ(RunHeadless(options, /*once=*/true, out, f.clock), kExitOk);
    const bool passed = std::string(at) == "08:00";
    // The day before is the database's.
    const std::string line = "Reconcile Main Street [" + f.DbName("store1.db") + "] " +
                             DateText(AddDays(f.DatabaseToday(), -1)) +
                             ": 0 documents, 0 triggers, clean";
    EXPECT_EQ(out.str().find(line) != std::string::npos, passed) << out.str();
  }
}

}  // namespace
}  // namespace halhq::app
