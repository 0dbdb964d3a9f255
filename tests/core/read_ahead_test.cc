// Answers held for later steps: a read ahead's answer is given once by Take
// and as often as asked by Query, a text not held goes to the database; the
// reads of a claim set are held while its claim lasts and read again for the
// next one, and outside a claim every read goes to the database.
#include "core/read_ahead.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bench/counting_connection.h"
#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "support/temp_dir.h"

namespace halhq::testing {
namespace {

class ReadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = db::sqlite::SqliteConnection::Open(dir_.File("ahead.db"), clock_, /*create=*/true);
    conn_->Execute("CREATE TABLE Items ([Code] TEXT, [Qty] INTEGER) ;"
                   "INSERT INTO Items ([Code], [Qty]) VALUES ('A1', 5)");
  }
  void SetQty(int qty) {
    conn_->Execute("UPDATE Items SET [Qty] = " + std::to_string(qty));
  }

  TempDir dir_;
  FixedClock clock_{LocalTime{2026, 12, 19, 9, 0, 0}};
  std::unique_ptr<db::Connection> conn_;
  const std::string query_ = "SELECT [Qty] FROM Items WHERE [Code] = 'A1'";
};

TEST_F(ReadAheadTest, TakeGivesTheHeldAnswerOnceThenReadsAgain) {
  bench::CountingConnection counted(*conn_);
  ReadAhead ahead;
  ahead.Add(query_);
  ahead.Run(counted);
  SetQty(6);
  EXPECT_EQ(ahead.Take(counted, query_).AsString(0, "Qty"), "5");  // as read ahead
  EXPECT_EQ(counted.queries, 0);
  EXPECT_EQ(ahead.Find(query_), nullptr);
  EXPECT_EQ(ahead.Take(counted, query_).AsString(0, "Qty"), "6");
  EXPECT_EQ(counted.queries, 1);
}

TEST_F(ReadAheadTest, QueryGivesTheHeldAnswerEveryTimeAndReadsWhatIsNotHeld) {
  bench::CountingConnection counted(*conn_);
  ReadAhead ahead;
  ahead.Add(query_);
  ahead.Run(counted);
  SetQty(6);
  db::ResultSet own;
  const db::ResultSet& first = ahead.Query(counted, query_, &own);
  const db::ResultSet& second = ahead.Query(counted, query_, &own);
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(&first, ahead.Find(query_));
  EXPECT_EQ(first.AsString(0, "Qty"), "5");
  EXPECT_EQ(counted.queries, 0);
  const std::string other = "SELECT [Code] FROM Items";
  const db::ResultSet& read = ahead.Query(counted, other, &own);
  EXPECT_EQ(&read, &own);
  EXPECT_EQ(read.AsString(0, "Code"), "A1");
  EXPECT_EQ(counted.queries, 1);
  EXPECT_EQ(ahead.Find(other), nullptr);  // not held for later
  ahead.Clear();
  EXPECT_EQ(ahead.Query(counted, query_, &own).AsString(0, "Qty"), "6");
}

TEST_F(ReadAheadTest, ClaimSetReadsHoldWhileTheClaimLasts) {
  bench::CountingConnection counted(*conn_);
  ClaimSetReads reads;
  EXPECT_EQ(reads.Query(7, counted, query_).AsString(0, "Qty"), "5");
  SetQty(6);
  EXPECT_EQ(reads.Query(7, counted, query_).AsString(0, "Qty"), "5");
  EXPECT_EQ(counted.queries, 1);
  // The next claim sees the change.
  EXPECT_EQ(reads.Query(8, counted, query_).AsString(0, "Qty"), "6");
  EXPECT_EQ(counted.queries, 2);
  // Outside a claim every read goes to the database.
  SetQty(9);
  EXPECT_EQ(reads.Query(0, counted, query_).AsString(0, "Qty"), "9");
  SetQty(10);
  EXPECT_EQ(reads.Query(0, counted, query_).AsString(0, "Qty"), "10");
  EXPECT_EQ(counted.queries, 4);
  // A failed read holds nothing: the next one goes to the database again.
  EXPECT_THROW(reads.Query(9, counted, "SELECT [Nope] FROM Items"), db::DbError);
  EXPECT_THROW(reads.Query(9, counted, "SELECT [Nope] FROM Items"), db::DbError);
  EXPECT_EQ(counted.queries, 6);
}

}  // namespace
}  // namespace halhq::testing
