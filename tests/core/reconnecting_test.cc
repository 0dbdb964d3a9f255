// A lost link to the Common database is reconnected and the statement run
// again; other errors, and a loss inside a transaction, reach the caller.
#include "core/db/reconnecting.h"

#include <gtest/gtest.h>

#include "core/db/sqlite/session.h"
#include "support/temp_dir.h"

namespace halhq::db {
namespace {

// A real SQLite connection whose first `failures` calls report a lost link.
class DroppingConnection : public Connection {
 public:
  DroppingConnection(std::unique_ptr<Connection> inner, int failures)
      : inner_(std::move(inner)), failures_(failures) {}
  void Begin() override { inner_->Begin(); }
  void Commit() override { inner_->Commit(); }
  void Rollback() override { inner_->Rollback(); }
  bool InTransaction() const override { return inner_->InTransaction(); }
  void Execute(const std::string& batch) override {
    Drop();
    inner_->Execute(batch);
  }
  ResultSet Query(const std::string& sql, const Params& params) override {
    Drop();
    return inner_->Query(sql, params);
  }
  std::string Backend() const override { return inner_->Backend(); }

 private:
  void Drop() {
    if (failures_-- > 0) throw DbError("Communication link failure", /*connection_lost=*/true);
  }
  std::unique_ptr<Connection> inner_;
  int failures_;
};

class ReconnectingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("common.db");
    sqlite::SqliteConnection::Open(path_, clock_, true)->Execute("CREATE TABLE T ([A] TEXT)");
  }
  // The first connection drops its first `first` calls, later ones `later`.
  ReconnectingConnection Make(int first, int later) {
    return ReconnectingConnection([this, first, later] {
      ++connects_;
      return std::make_unique<DroppingConnection>(sqlite::SqliteConnection::Open(path_, clock_),
                                                  connects_ == 1 ? first : later);
    });
  }

  testing::TempDir dir_;
  FixedClock clock_{LocalTime{2025, 3, 2, 8, 4, 9}};
  std::string path_;
  int connects_ = 0;
};

TEST_F(ReconnectingTest, LostLinkIsReconnectedAndRepeated) {
  auto conn = Make(1, 0);
  conn.Execute("INSERT INTO T ([A]) VALUES ('x')");
  EXPECT_EQ(connects_, 2);
  EXPECT_EQ(conn.Query("SELECT COUNT(*) AS N FROM T").AsInt(0, "N"), 1);
}

TEST_F(ReconnectingTest, SecondLossReachesCaller) {
  auto conn = Make(1, 1);
  EXPECT_THROW(conn.Query("SELECT * FROM T"), DbError);
  EXPECT_EQ(connects_, 2);
}

TEST_F(ReconnectingTest, StatementErrorIsNotRetried) {
  auto conn = Make(0, 0);
  EXPECT_THROW(conn.Execute("INSERT INTO Missing ([A]) VALUES ('x')"), DbError);
  EXPECT_EQ(connects_, 1);
}

}  // namespace
}  // namespace halhq::db
