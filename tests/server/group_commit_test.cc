// Group commit ([System] GroupCommit): the documents of one claim share a
// transaction, each with its final status inside it, and the books end as
// they end with one transaction per document: a failing document fails alone
// with its own message, a transient error costs nothing but a retry, and a
// document's second trigger sees it posted. Runs on SQLite and on the T-SQL
// server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "context/login.h"
#include "core/data_modules.h"
#include "core/db/open.h"
#include "core/sql_text.h"
#include "pos/sales_documents.h"
#include "server/group_connection.h"
#include "server/server_fixture.h"
#include "server/trigger_control.h"
#include "support/query_text.h"
#include "support/recording_operator.h"
#include "support/table_changes.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/sale_rows.h"
#include "tools/demo/store_day_rows.h"
#include "tools/fault/ledger_fingerprint.h"

namespace halhq {
namespace {

using namespace std::chrono_literals;
using testing::ServerFixture;

// Forwards to the store's connection and notes, for every transaction that
// commits, how many final statuses ("9" or "2") it wrote.
class StatusCommits : public db::Connection {
 public:
  explicit StatusCommits(std::unique_ptr<db::Connection> store) : store_(std::move(store)) {}
  void Begin() override {
    store_->Begin();
    open_ = 0;
  }
  void Commit() override {
    store_->Commit();
    if (open_ > 0) per_commit.push_back(open_);
    open_ = 0;
  }
  void Rollback() override {
    open_ = 0;
    store_->Rollback();
  }
  bool InTransaction() const override { return store_->InTransaction(); }
  void Execute(const std::string& batch) override {
    store_->Execute(batch);
    for (const char* status : {"SET [Status] = '9'", "SET [Status] = '2'"}) {
      for (size_t at = batch.find(status); at != std::string::npos;
           at = batch.find(status, at + 1)) {
        ++open_;
      }
    }
  }
  db::ResultSet Query(const std::string& sql, const db::Params& params = {}) override {
    return store_->Query(sql, params);
  }
  std::string Backend() const override { return store_->Backend(); }

  std::vector<int> per_commit;  // final statuses of each committed transaction that wrote any

 private:
  std::unique_ptr<db::Connection> store_;
  int open_ = 0;
};

class GroupCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    today_ = f_.DatabaseToday();
    f_.CreateStore("store1.db", "01", "001");
  }

  // A session logged in to store `file` as the server logs in, whose
  // documents share transactions by `group_commit`; a lock held by another
  // writer fails a statement after one second.
  std::unique_ptr<Session> LogIn(const std::string& file, int group_commit) {
    auto s = std::make_unique<Session>(ui_, f_.clock);
    s->env.ExePath = f_.dir.File("home") + "/";
    s->env.Common = f_.CommonSettings();
    s->env.ServicePswd = testing::kServicePassword;
    s->env.MacID = "HQ1";
    s->env.QueryTimeout = 1;
    s->env.GroupCommit = group_commit;
    s->db.reconnect_delays = {10ms};
    s->ctx.ServiceCO = s->ctx.CO = "01";
    s->ctx.ServiceBranch = s->ctx.Branch = "001";
    s->ctx.ServiceDBName = "Store01";
    s->ctx.ServiceHost = "test";
    EXPECT_TRUE(ConnectDB_HAL(*s, f_.Settings(file))) << s->ErrorText;
    EXPECT_TRUE(sli_LogIn(*s)) << s->ErrorText;
    return s;
  }

  // Claims until no trigger of the store waits.
  void PostAll(Session& s, const TriggerHandlers& handlers = DefaultTriggerHandlers()) {
    for (int pass = 0; pass < 10 && Waiting(s) > 0; ++pass) hq_ClaimTriggers(s, handlers);
    EXPECT_EQ(Waiting(s), 0);
  }
  static long long Waiting(Session& s) {
    return s.db.halcyon->Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [Status] = '0'")
        .AsInt(0, "N");
  }

  // Cash sales 001-G00001 .. of two lines each, with their waiting triggers.
  void AddCashSales(const std::string& file, int count) {
    for (int n = 1; n <= count; ++n) {
      demo::TillSale sale;
      sale.branch = "001";
      sale.tx_tp = "POSCSH";
      sale.doc_no = DocNo(n);
      sale.account = "CASH";
      sale.time = "08:1" + IntToStr(n % 10) + ":00";
      sale.lines = {{"BREAD700", 2, 17.99, 12.40, "", 0}, {"MILK2L", 1, 29.99, 21.10, "", 0}};
      for (const std::string& row : demo::SaleRows(sale, today_)) f_.Exec(file, row);
    }
  }
  static std::string DocNo(int n) { return "001-G" + PadLeft(IntToStr(n), '0', 5); }

  // Each trigger's document, status and message, in claim order.
  std::string Triggers(const std::string& file) {
    return testing::RowsText(f_.Db(file),
                             "SELECT [DocNo], [Status], [ReturnMsg] FROM SvrHQTrig ORDER BY "
                             "[RecID]",
                             " ", "\n");
  }
  // How many DEBTxan rows each document has (a cash sale: its sale and its
  // payment), in document order.
  std::string DebtorRows(const std::string& file) {
    return testing::RowsText(f_.Db(file),
                             "SELECT [DocNo], COUNT(*) FROM DEBTxan GROUP BY [DocNo] ORDER BY "
                             "[DocNo]");
  }
  // The books of store `file` in figures that do not depend on where its
  // RecIDs start: the ledger fingerprint without its per-trigger figures
  // (Triggers() gives those in claim order).
  fault::LedgerFingerprint Books(const std::string& file) {
    fault::LedgerFingerprint books = fault::TakeFingerprint(f_.Db(file));
    std::erase_if(books, [](const auto& figure) { return figure.first.rfind("trigger ", 0) == 0; });
    return books;
  }

  ServerFixture f_;
  testing::RecordingOperator ui_;
  LocalTime today_;
};

// The busy store day (every trigger type, failing ones among them, account
// sales that post to the GL and so run alone) posted once document by
// document and once twenty to a transaction.
TEST_F(GroupCommitTest, SameDayLeavesTheSameBooksWithOneAndTwentyPerTransaction) {
  f_.CreateStore("store2.db", "01", "001");
  for (const char* file : {"store1.db", "store2.db"}) {
    demo::SeedStoreDay(f_.Db(file), "001", 2 * demo::StoreDayTurnLength(), today_);
  }
  auto single = LogIn("store1.db", 1);
  PostAll(*single);
  auto grouped = LogIn("store2.db", 20);
  auto* commits = new StatusCommits(std::move(grouped->db.halcyon));
  grouped->db.halcyon.reset(commits);
  PostAll(*grouped);

  EXPECT_EQ(fault::FingerprintDifferences(Books("store1.db"), Books("store2.db")),
            std::vector<std::string>{});
  EXPECT_EQ(Triggers("store1.db"), Triggers("store2.db"));
  EXPECT_EQ(fault::LedgerProblems(f_.Db("store2.db")), std::vector<std::string>{});
  // Most of the day shared transactions, and none held more than twenty.
  int largest = 0;
  for (int statuses : commits->per_commit) largest = std::max(largest, statuses);
  EXPECT_GT(largest, 1);
  EXPECT_LE(largest, 20);
}

// GroupCommit 1 is one document, one transaction; N puts N documents of the
// claim into one, the last group holding the rest.
TEST_F(GroupCommitTest, StatusesPerCommit) {
  struct Case {
    int group_commit;
    std::vector<int> per_commit;
  };
  const Case cases[] = {{1, {1, 1, 1, 1, 1}}, {2, {2, 2, 1}}, {20, {5}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("GroupCommit " + IntToStr(c.group_commit));
    const std::string file = "group" + IntToStr(c.group_commit) + ".db";
    f_.CreateStore(file, "01", "001");
    AddCashSales(file, 5);
    auto s = LogIn(file, c.group_commit);
    auto* commits = new StatusCommits(std::move(s->db.halcyon));
    s->db.halcyon.reset(commits);
    PostAll(*s);
    EXPECT_EQ(commits->per_commit, c.per_commit);
    EXPECT_EQ(DebtorRows(file),
              "001-G00001 2,001-G00002 2,001-G00003 2,001-G00004 2,001-G00005 2");
  }
}

// The third document's payment row in DEBTxan is refused by the database
// (a row of its key is there already): the group rolls back, and its
// documents posted one at a time fail only the third, with the message it
// fails with alone.
TEST_F(GroupCommitTest, FailingDocumentFailsAloneWithItsOwnMessage) {
  AddCashSales("store1.db", 5);
  testing::TableChanges changes(f_.Db("store1.db"));
  changes.UniqueIndex("DEBTxan", "DocOnce", "[TxTp], [DocNo]");
  f_.Exec("store1.db",
          "INSERT INTO DEBTxan ([CO], [Branch], [TxTp], [DocNo], [Account]) VALUES ('01', '001', "
          "'POSPMC', '001-G00003', 'CASH')");
  auto s = LogIn("store1.db", 20);
  PostAll(*s);

  const std::string message =
      f_.Db("store1.db")
          .Query("SELECT [ReturnMsg] FROM SvrHQTrig WHERE [DocNo] = '001-G00003'")
          .AsString(0, "ReturnMsg");
  const std::string prefix = "[poscsh_Post_Document] SQL Error Posting Document : ";
  EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
  EXPECT_GT(message.size(), prefix.size()) << "the database's own message follows";
  EXPECT_EQ(testing::RowsText(f_.Db("store1.db"),
                              "SELECT [DocNo], [Status] FROM SvrHQTrig ORDER BY [RecID]"),
            "001-G00001 9,001-G00002 9,001-G00003 2,001-G00004 9,001-G00005 9");
  EXPECT_EQ(DebtorRows("store1.db"),
            "001-G00001 2,001-G00002 2,001-G00003 1,001-G00004 2,001-G00005 2");
  EXPECT_TRUE(ui_.Logged("Store01 - 3 triggers rolled back together (" +
                         OneLine(message.substr(prefix.size())) +
                         "); each is run again on its own"))
      << ::testing::PrintToString(ui_.log);
  // "DONE" is logged once the work is committed: once, after the replay.
  EXPECT_EQ(std::count_if(ui_.log.begin(), ui_.log.end(),
                          [](const std::string& line) {
                            return line.ends_with("-  001-G00001...DONE");
                          }),
            1);
}

// Another writer holds the document's header while its handler runs. On the
// T-SQL server that is the third document's row, met inside a group of two
// posted documents; SQLite locks the whole file, which a writer can take only
// before the group's transaction begins, so there it is the first document.
TEST_F(GroupCommitTest, TransientErrorInAGroupLosesAndDoublesNothing) {
  AddCashSales("store1.db", 5);
  const std::string held = DocNo(testing::OnTestServer() ? 3 : 1);
  bool hold = true;
  TriggerHandlers handlers = DefaultTriggerHandlers();
  handlers.sales = [&](Session& session) {
    std::unique_ptr<db::Connection> holder;
    if (hold && session.trig.TrigDocNo == held) {
      holder = db::OpenConnection(f_.Settings("store1.db"), f_.clock);
      holder->Begin();
      holder->Execute("UPDATE DOCHeader SET [Details] = [Details] WHERE [DocNo] = " +
                      QuotedStr(held));
    }
    const bool posted = poscsh_ProcessDocument(session);
    if (holder) holder->Rollback();
    return posted;
  };
  auto s = LogIn("store1.db", 20);
  hq_ClaimTriggers(*s, handlers);

  const std::string row = "SELECT [Status], [ReturnMsg] FROM SvrHQTrig WHERE [DocNo] = ";
  db::ResultSet waiting = f_.Db("store1.db").Query(row + QuotedStr(held));
  EXPECT_EQ(waiting.AsString(0, "Status"), "0");
  EXPECT_EQ(waiting.AsString(0, "ReturnMsg")
                .rfind("[HQ-RETRY-001] Transient database error, will be retried (attempt 1 of 5): ",
                       0),
            0u)
      << waiting.AsString(0, "ReturnMsg");
  EXPECT_EQ(f_.Db("store1.db").Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [Status] = '9'")
                .AsInt(0, "N"),
            4);
  EXPECT_EQ(testing::RowsText(f_.Db("store1.db"), "SELECT COUNT(*) FROM SvrHQTrigAudit"), "1");

  hold = false;
  PostAll(*s, handlers);
  EXPECT_EQ(testing::RowsText(f_.Db("store1.db"),
                              "SELECT [DocNo], [Status] FROM SvrHQTrig ORDER BY [RecID]"),
            "001-G00001 9,001-G00002 9,001-G00003 9,001-G00004 9,001-G00005 9");
  EXPECT_EQ(DebtorRows("store1.db"),
            "001-G00001 2,001-G00002 2,001-G00003 2,001-G00004 2,001-G00005 2");
  EXPECT_EQ(fault::LedgerProblems(f_.Db("store1.db")), std::vector<std::string>{});
}

// A document's second trigger in the same group reads the first one's
// posting (same connection, same transaction) and does not post it again.
TEST_F(GroupCommitTest, SecondTriggerOfADocumentInTheGroupSeesItPosted) {
  AddCashSales("store1.db", 2);
  f_.Exec("store1.db",
          "INSERT INTO SvrHQTrig ([Status], [CO], [Branch], [TxTp], [DocNo]) VALUES ('0', '01', "
          "'001', 'POSCSH', '001-G00001')");
  auto s = LogIn("store1.db", 20);
  auto* commits = new StatusCommits(std::move(s->db.halcyon));
  s->db.halcyon.reset(commits);
  PostAll(*s);
  EXPECT_EQ(commits->per_commit, std::vector<int>{3});
  EXPECT_EQ(DebtorRows("store1.db"), "001-G00001 2,001-G00002 2");
  EXPECT_EQ(testing::RowsText(f_.Db("store1.db"),
                              "SELECT [DocNo], COUNT(*) FROM STKTxan GROUP BY [DocNo] ORDER BY "
                              "[DocNo]"),
            "001-G00001 2,001-G00002 2");
  EXPECT_EQ(testing::RowsText(f_.Db("store1.db"), "SELECT [Status] FROM SvrHQTrig ORDER BY [RecID]"),
            "9,9,9");
}

// A failed statement of a group, a read among them, ends the whole group: a
// T-SQL server with XACT_ABORT rolls the transaction back itself, so a write
// let through after it would commit on its own, outside the group.
TEST_F(GroupCommitTest, ErrorOfAnyStatementEndsTheGroupAndNothingIsWrittenAfterIt) {
  const std::string insert = "INSERT INTO SvrTrig ([CO], [TxTp], [DocNo]) VALUES ('01', 'GRP', ";
  auto group = std::make_unique<GroupConnection>(
      db::OpenConnection(f_.Settings("store1.db"), f_.clock));
  group->Begin();
  group->Execute(insert + "'A')");
  group->Commit();
  EXPECT_THROW(group->Query("SELECT [NoSuchColumn] FROM SvrTrig"), db::DbError);
  EXPECT_TRUE(group->Failed());
  EXPECT_THROW(group->Execute(insert + "'B')"), db::DbError);
  EXPECT_THROW(group->Begin(), db::DbError);
  EXPECT_FALSE(group->CommitAll());
  auto store = group->Release();
  EXPECT_FALSE(store->InTransaction());
  EXPECT_EQ(testing::RowsText(f_.Db("store1.db"),
                              "SELECT COUNT(*) FROM SvrTrig WHERE [TxTp] = 'GRP'"),
            "0");

  // A group that met no error keeps every part, at its one commit.
  GroupConnection whole(std::move(store));
  for (const char* doc : {"'C')", "'D')"}) {
    whole.Begin();
    whole.Execute(insert + doc);
    whole.Commit();
  }
  EXPECT_TRUE(whole.CommitAll());
  EXPECT_EQ(testing::RowsText(f_.Db("store1.db"),
                              "SELECT [DocNo] FROM SvrTrig WHERE [TxTp] = 'GRP' ORDER BY [DocNo]"),
            "C,D");
}

}  // namespace
}  // namespace halhq
