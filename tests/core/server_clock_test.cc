// The server date from the held offset between the Common server's clock and
// the local one: stamps in between cost no round trip and still turn over at
// midnight; a clock that went back, a reading grown old or a Common
// connection gone make it ask the server again.
#include <gtest/gtest.h>

#include "bench/counting_connection.h"
#include "core/db/connection.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "support/session_fixture.h"
#include "support/test_databases.h"

namespace halhq {
namespace {

using testing::SessionFixture;

class ServerClockTest : public ::testing::Test {
 protected:
  ServerClockTest() {
    common_ = new bench::CountingConnection(std::move(f_.session.db.common));
    f_.session.db.common.reset(common_);
  }
  // The server's date asked directly.
  std::string AskedDate() {
    return DateText([&] {
      LocalTime t;
      ParseDateTime(DateOnly(common_->Query("SELECT current_timestamp AS SDate").AsString(0, "SDate")),
                    &t);
      return t;
    }());
  }

  SessionFixture f_;
  bench::CountingConnection* common_;
};

// On SQLite the server's clock is the session's, so midnight can be stepped
// over: the day turns with no round trip.
TEST_F(ServerClockTest, HeldOffsetTurnsTheDayAtMidnight) {
  SKIP_ON_TEST_SERVER("the database's clock follows the session's clock on SQLite only");
  f_.clock.Set(LocalTime{2025, 3, 31, 23, 59, 58});
  EXPECT_EQ(ServerDate(f_.session), "2025/03/31");
  EXPECT_EQ(common_->queries, 1);

  f_.clock.Set(LocalTime{2025, 4, 1, 0, 0, 3});
  EXPECT_EQ(ServerDate(f_.session), "2025/04/01");
  EXPECT_EQ(ServerDate(f_.session, -1), "2025/03/31");
  EXPECT_EQ(common_->queries, 1);

  // The clock went back to before the reading: asked again.
  f_.clock.Set(LocalTime{2025, 3, 31, 23, 59, 57});
  EXPECT_EQ(ServerDate(f_.session), "2025/03/31");
  EXPECT_EQ(common_->queries, 2);

  // More than a minute after the reading: asked again.
  f_.clock.Set(LocalTime{2025, 4, 1, 0, 1, 0});
  EXPECT_EQ(ServerDate(f_.session), "2025/04/01");
  EXPECT_EQ(common_->queries, 3);
}

// On either engine: the held date is the server's own, and without a Common
// connection the date fails as before even while a reading is held.
TEST_F(ServerClockTest, HeldDateIsTheServersAndNeedsTheConnection) {
  const std::string first = ServerDate(f_.session);
  f_.clock.Set(LocalTime{2025, 3, 2, 8, 4, 11});
  EXPECT_EQ(ServerDate(f_.session), first);
  EXPECT_EQ(common_->queries, 1);
  EXPECT_EQ(first, AskedDate());

  f_.session.db.common.reset();
  EXPECT_THROW(ServerDate(f_.session), db::DbError);
  ASSERT_EQ(f_.ui.errors.size(), 1u);
  EXPECT_EQ(f_.ui.errors[0].ErrorNo, "999999");
}

TEST(ClockArithmeticTest, SecondsAcrossDaysMonthsAndYears) {
  const struct {
    LocalTime from;
    long long seconds;
    LocalTime to;
  } cases[] = {
      {{2025, 3, 31, 23, 59, 58}, 5, {2025, 4, 1, 0, 0, 3}},
      {{2024, 2, 28, 23, 0, 0}, 86400, {2024, 2, 29, 23, 0, 0}},
      {{2025, 1, 1, 0, 0, 0}, -1, {2024, 12, 31, 23, 59, 59}},
      {{2025, 3, 2, 8, 4, 9}, -3 * 3600 - 5, {2025, 3, 2, 5, 4, 4}},
  };
  for (const auto& c : cases) {
    const LocalTime moved = AddSeconds(c.from, c.seconds);
    EXPECT_EQ(DateText(moved) + " " + TimeText(moved), DateText(c.to) + " " + TimeText(c.to));
    EXPECT_EQ(SecondsBetween(c.from, c.to), c.seconds);
  }
}

}  // namespace
}  // namespace halhq
