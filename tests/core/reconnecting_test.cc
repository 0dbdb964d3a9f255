// A lost link is given to the caller and replaced before the next unit of
// work; nothing is run twice, a transaction lost with its link stays lost, a
// database that stays away is reported unreachable, and every transient
// error and every store error is counted. A commit refused by a full disk
// leaves its transaction for the caller's rollback; a rollback refused too
// replaces the link, so no later unit of work meets the old transaction.
#include "core/db/reconnecting.h"

#include <gtest/gtest.h>

#include "core/db/sqlite/session.h"
#include "support/query_text.h"
#include "support/temp_dir.h"

namespace halhq::db {
namespace {

using namespace std::chrono_literals;

// A real SQLite connection whose first `failures` calls fail with `fault`
// before they reach the database.
class FailingConnection : public Connection {
 public:
  FailingConnection(std::unique_ptr<Connection> inner, int failures, DbFault fault)
      : inner_(std::move(inner)), failures_(failures), fault_(fault) {}
  void Begin() override { inner_->Begin(); }
  void Commit() override { inner_->Commit(); }
  void Rollback() override { inner_->Rollback(); }
  bool InTransaction() const override { return inner_->InTransaction(); }
  void Execute(const std::string& batch) override {
    Fail();
    inner_->Execute(batch);
  }
  ResultSet Query(const std::string& sql, const Params& params) override {
    Fail();
    return inner_->Query(sql, params);
  }
  std::string Backend() const override { return inner_->Backend(); }

 private:
  void Fail() {
    if (failures_-- > 0) throw DbError("Communication link failure", fault_);
  }
  std::unique_ptr<Connection> inner_;
  int failures_;
  DbFault fault_;
};

// A real SQLite connection whose commit and rollback a full disk refuses
// while `refusing`: the transaction stays open on the file, as SQLite keeps
// it after a commit that could not be written.
class FullDiskConnection : public Connection {
 public:
  FullDiskConnection(std::unique_ptr<Connection> inner, const bool& refusing)
      : inner_(std::move(inner)), refusing_(refusing) {}
  void Begin() override { inner_->Begin(); }
  void Commit() override {
    Refuse();
    inner_->Commit();
  }
  void Rollback() override {
    Refuse();
    inner_->Rollback();
  }
  bool InTransaction() const override { return inner_->InTransaction(); }
  void Execute(const std::string& batch) override { inner_->Execute(batch); }
  ResultSet Query(const std::string& sql, const Params& params) override {
    return inner_->Query(sql, params);
  }
  std::string Backend() const override { return inner_->Backend(); }

 private:
  void Refuse() {
    if (refusing_) throw DbError("database or disk is full", DbFault::kStore);
  }
  std::unique_ptr<Connection> inner_;
  const bool& refusing_;
};

class ReconnectingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.File("common.db");
    sqlite::SqliteConnection::Open(path_, clock_, true)->Execute("CREATE TABLE T ([A] TEXT)");
  }
  // The first link fails its first `first` calls, later links `later`; the
  // connects after the first are refused while `refused_` > 0.
  std::unique_ptr<ReconnectingConnection> Make(int first, int later,
                                               DbFault fault = DbFault::kConnectionLost) {
    return std::make_unique<ReconnectingConnection>(
        [this, first, later, fault]() -> std::unique_ptr<Connection> {
          if (connects_ > 0 && refused_ > 0) {
            --refused_;
            throw DbError("Server does not exist or access denied", DbFault::kConnectionLost);
          }
          ++connects_;
          return std::make_unique<FailingConnection>(sqlite::SqliteConnection::Open(path_, clock_),
                                                     connects_ == 1 ? first : later, fault);
        },
        ReconnectDelays{1ms, 1ms}, faults_);
  }
  std::unique_ptr<ReconnectingConnection> MakeFullDisk() {
    return std::make_unique<ReconnectingConnection>(
        [this]() -> std::unique_ptr<Connection> {
          ++connects_;
          return std::make_unique<FullDiskConnection>(sqlite::SqliteConnection::Open(path_, clock_),
                                                      full_);
        },
        ReconnectDelays{1ms}, faults_);
  }
  long long Rows(Connection& conn) { return conn.Query("SELECT COUNT(*) AS N FROM T").AsInt(0, "N"); }

  testing::TempDir dir_;
  FixedClock clock_{LocalTime{2025, 3, 2, 8, 4, 9}};
  std::string path_;
  LinkFaults faults_;
  int connects_ = 0;
  int refused_ = 0;
  bool full_ = false;  // the disk of MakeFullDisk's links is full
};

TEST_F(ReconnectingTest, LostLinkReachesTheCallerAndTheNextCallRunsOnANewLink) {
  auto conn = Make(1, 0);
  EXPECT_THROW(conn->Execute("INSERT INTO T ([A]) VALUES ('x')"), DbError);
  EXPECT_EQ(connects_, 1);  // not run again behind the caller's back
  conn->Execute("INSERT INTO T ([A]) VALUES ('y')");
  EXPECT_EQ(connects_, 2);
  EXPECT_EQ(Rows(*conn), 1);
  EXPECT_EQ(faults_.transient, 1);
  EXPECT_FALSE(faults_.unreachable);
}

TEST_F(ReconnectingTest, TransactionLostWithItsLinkStaysLostUntilRolledBack) {
  auto conn = Make(1, 0);
  conn->Begin();
  EXPECT_THROW(conn->Execute("INSERT INTO T ([A]) VALUES ('x')"), DbError);
  EXPECT_TRUE(conn->InTransaction());
  // Later statements of the lost transaction must not run alone on a new link.
  EXPECT_THROW(conn->Execute("INSERT INTO T ([A]) VALUES ('y')"), DbError);
  EXPECT_THROW(conn->Commit(), DbError);
  EXPECT_FALSE(conn->InTransaction());
  EXPECT_EQ(connects_, 1);
  conn->Begin();
  conn->Execute("INSERT INTO T ([A]) VALUES ('z')");
  conn->Commit();
  EXPECT_EQ(connects_, 2);
  EXPECT_EQ(Rows(*conn), 1);
}

TEST_F(ReconnectingTest, RollbackAfterALostLinkIsQuiet) {
  auto conn = Make(1, 0);
  conn->Begin();
  EXPECT_THROW(conn->Execute("INSERT INTO T ([A]) VALUES ('x')"), DbError);
  EXPECT_NO_THROW(conn->Rollback());
  EXPECT_EQ(Rows(*conn), 0);
}

TEST_F(ReconnectingTest, DatabaseThatStaysAwayIsUnreachableUntilItIsBack) {
  auto conn = Make(1, 0);
  EXPECT_THROW(conn->Query("SELECT * FROM T"), DbError);
  refused_ = 3;  // the first attempt and both waits
  try {
    conn->Query("SELECT * FROM T");
    FAIL() << "reconnect should have given up";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.connection_lost());
    EXPECT_NE(std::string(e.what()).find("Server does not exist"), std::string::npos);
  }
  EXPECT_TRUE(faults_.unreachable);
  EXPECT_EQ(Rows(*conn), 0);  // back: the next call connects
  EXPECT_FALSE(faults_.unreachable);
}

TEST_F(ReconnectingTest, ErrorsAreCountedByKind) {
  struct Case {
    DbFault fault;
    int transient;
    int store;
    int connects;
  };
  for (const Case& c : {Case{DbFault::kData, 0, 0, 1}, Case{DbFault::kTransient, 1, 0, 1},
                        Case{DbFault::kStore, 0, 1, 1}, Case{DbFault::kConnectionLost, 1, 0, 2}}) {
    faults_ = LinkFaults{};
    connects_ = 0;
    auto conn = Make(1, 0, c.fault);
    EXPECT_THROW(conn->Query("SELECT * FROM T"), DbError);
    EXPECT_EQ(Rows(*conn), 0);
    EXPECT_EQ(faults_.transient, c.transient) << static_cast<int>(c.fault);
    EXPECT_EQ(faults_.store, c.store) << static_cast<int>(c.fault);
    EXPECT_EQ(faults_.last_store, c.store ? "Communication link failure" : "");
    EXPECT_EQ(connects_, c.connects) << static_cast<int>(c.fault);
  }
}

TEST_F(ReconnectingTest, StatementErrorIsADataError) {
  auto conn = Make(0, 0);
  try {
    conn->Execute("INSERT INTO Missing ([A]) VALUES ('x')");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_FALSE(e.transient());
  }
  EXPECT_EQ(faults_.transient, 0);
  EXPECT_EQ(connects_, 1);
}

// The commit fails and the transaction is still open on the link: the
// caller sees it open, rolls it back, and the next unit of work begins on the
// same link.
TEST_F(ReconnectingTest, CommitRefusedByAFullDiskLeavesTheTransactionToRollBack) {
  auto conn = MakeFullDisk();
  conn->Begin();
  conn->Execute("INSERT INTO T ([A]) VALUES ('x')");
  full_ = true;
  EXPECT_THROW(conn->Commit(), DbError);
  EXPECT_TRUE(conn->InTransaction());
  full_ = false;
  conn->Rollback();
  conn->Begin();
  conn->Execute("INSERT INTO T ([A]) VALUES ('y')");
  conn->Commit();
  EXPECT_EQ(connects_, 1);
  EXPECT_EQ(conn->Query("SELECT [A] FROM T").AsString(0, "A"), "y");
  EXPECT_EQ(Rows(*conn), 1);
  EXPECT_EQ(faults_.store, 1);
}

// The rollback fails as well: the link is closed and opened again before the
// next unit of work, which neither meets "A transaction is already active"
// nor waits for the old transaction's lock; the refused work is gone.
TEST_F(ReconnectingTest, RollbackRefusedTooOpensTheConnectionAgain) {
  auto conn = MakeFullDisk();
  conn->Begin();
  conn->Execute("INSERT INTO T ([A]) VALUES ('x')");
  full_ = true;
  EXPECT_THROW(conn->Commit(), DbError);
  EXPECT_THROW(conn->Rollback(), DbError);
  EXPECT_FALSE(conn->InTransaction());
  full_ = false;
  for (const char* value : {"y", "z"}) {
    conn->Begin();
    conn->Execute(std::string("INSERT INTO T ([A]) VALUES ('") + value + "')");
    conn->Commit();
  }
  EXPECT_EQ(connects_, 2);
  EXPECT_EQ(testing::RowsText(*conn, "SELECT [A] FROM T ORDER BY [A]"), "y,z");
  EXPECT_EQ(faults_.store, 2);
}

}  // namespace
}  // namespace halhq::db
