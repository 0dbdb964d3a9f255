/*
 * Runs AllocateGlTrace against the fixture's company database, where company 01's counter starts
 * at 41. A successful call hands back the counter plus one and leaves no transaction open. A
 * refused call reports through WriterResult and takes no number. The last test runs two
 * connections in parallel to show that the numbers stay unique and without gaps.
 */
#include "writers/glg_trace_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "glg_fixture.h"

namespace halhq {
namespace {

class GlgTraceNumberTest : public ::testing::Test, public testing::GlgFixture {
 protected:
  // Counters of the rows after the first, joined in RecID order. They must still read 7,900 after
  // company 01 takes numbers, which shows the update touches one row.
  std::string Others() {
    return f.Rows("SELECT [Number] FROM SYSNUMBERS WHERE RecID > 1 ORDER BY [RecID]");
  }
};

TEST_F(GlgTraceNumberTest, EachCallTakesTheNextNumberOfItsCompany) {
  WriterResult error;
  int trace = 0;
  ASSERT_TRUE(AllocateGlTrace(f.company(), "01", &trace, error));
  EXPECT_EQ(trace, 42);
  ASSERT_TRUE(AllocateGlTrace(f.company(), "01", &trace, error));
  EXPECT_EQ(trace, 43);
  EXPECT_FALSE(error.Failed());
  EXPECT_EQ(Counter(), "43");
  EXPECT_EQ(Others(), "7,900");
  EXPECT_FALSE(f.company().InTransaction());
}

TEST_F(GlgTraceNumberTest, CompanyWithoutCounterGetsNoNumber) {
  WriterResult error;
  // Starts at 5 rather than 0 so that a refused call which wrote to the output would show.
  int trace = 5;
  EXPECT_FALSE(AllocateGlTrace(f.company(), "03", &trace, error));
  EXPECT_EQ(error.Result(),
            "99 - NO Trace Numbering Record Found for Company : 03");
  EXPECT_EQ(trace, 5);
  EXPECT_FALSE(f.company().InTransaction());
}

// Committing here would commit the caller's work with the number.
TEST_F(GlgTraceNumberTest, RefusesToRunInsideTheCallersTransaction) {
  f.company().Begin();
  // This uncommitted row is the probe: had the call committed, the row would survive the rollback
  // below and the count would be 1.
  f.Exec("INSERT INTO SvrTrig ([CO], [TxTp]) VALUES ('01', 'DSPINV')");
  WriterResult error;
  int trace = 0;

  EXPECT_FALSE(AllocateGlTrace(f.company(), "01", &trace, error));

  EXPECT_EQ(error.Result(),
            "99 - SQL Error Updating SYSNUMBERS - A transaction is already "
            "open on the company "
            "connection; the trace number must be committed on its own");
  ASSERT_TRUE(f.company().InTransaction());
  f.company().Rollback();
  EXPECT_EQ(f.Scalar("SELECT COUNT(*) FROM SvrTrig"), "0");
  EXPECT_EQ(Counter(), "41");
}

// Two servers on one company database, each with its own connection, take
// numbers at the same time: every number is handed out once.
TEST_F(GlgTraceNumberTest, ConcurrentServersNeverShareANumber) {
  constexpr int kPerServer = 25;
  std::vector<int> taken[2];
  std::string failures[2];
  auto server = [&](int id) {
    auto conn = f.OpenCompany();
    for (int i = 0; i < kPerServer; ++i) {
      WriterResult error;
      int trace = 0;
      if (AllocateGlTrace(*conn, "01", &trace, error)) {
        // Each thread writes to its own slot, so no lock is needed; the slots are read after both
        // joins.
        taken[id].push_back(trace);
      } else {
        failures[id] += error.Result() + "\n";
      }
    }
  };
  std::thread first(server, 0);
  std::thread second(server, 1);
  first.join();
  second.join();

  EXPECT_EQ(failures[0] + failures[1], "");
  std::set<int> all(taken[0].begin(), taken[0].end());
  all.insert(taken[1].begin(), taken[1].end());
  // The set drops duplicates, so 50 entries mean 50 different numbers. With 42 lowest and 91
  // highest, none is skipped either.
  ASSERT_EQ(all.size(), 2u * kPerServer);
  EXPECT_EQ(*all.begin(), 42);
  EXPECT_EQ(*all.rbegin(), 41 + 2 * kPerServer);
  EXPECT_EQ(Counter(), std::to_string(41 + 2 * kPerServer));
}

}  // namespace
}  // namespace halhq
