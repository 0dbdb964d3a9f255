// Posting sales end to end, beside the ideal, in each iteration. One store,
// its queue holding ten-line sales (cash sales; account sales, which post to
// the general ledger and so take a trace number each):
//   handler  the server's way: triggers claimed 200 at a time, each document
//            read, checked and posted by the sales handler, its status
//            written, with [System] GroupCommit as given;
//   ideal    the same final statements (every batch the handler had the
//            database execute, the queue's claims and the statuses included),
//            executed directly on an identical store, GroupCommit documents
//            per transaction, no reads: the cost of the statements alone.
// Reported per document, as micros (us) over all iterations: where the
// handler's time went (reading: waiting for queries; executing: for
// statements; committing: for begins and commits; building: the rest, the
// handler's own work of reading rows, checking and building statements) and
// the ideal's time; beside them documents per second, the handler's round
// trips to the databases (company and Common), the queries they carried (a
// T-SQL server parses each on its own) and commits. The commits of the queue
// itself (freeing stale claims, the claim: three per claim of 200) are
// counted apart.
//
// Runs on SQLite; when HALHQ_BENCH_ODBC holds an ODBC connection string (a
// SQL Server or another T-SQL server), on that server too, in databases of
// its own made for the run and dropped at its end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "context/login.h"
#include "core/db/open.h"
#include "core/sql_text.h"
#include "counting_connection.h"
#include "schema/schema.h"
#include "server/trigger_control.h"
#include "server/trigger_handlers.h"
#include "silent_operator.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

constexpr int kLines = 10;
constexpr const char* kPassword = "Bench#1";
const char* const kItems[] = {"BREAD700", "MILK2L",  "EGGS18", "COFFEE250",
                              "RICE2KG",  "SUGAR2KG", "TEA100", "OIL2L"};

// The T-SQL server of HALHQ_BENCH_ODBC, "" when there is none. Its databases
// are made through the test support, which takes the server from
// HALHQ_TEST_ODBC.
const std::string& BenchServer() {
  static const std::string server = [] {
    const char* v = std::getenv("HALHQ_BENCH_ODBC");
    std::string s = v ? v : "";
    if (!s.empty()) setenv("HALHQ_TEST_ODBC", s.c_str(), 1);
    return s;
  }();
  return server;
}

// One transaction as the handler's company connection ran it.
struct Transaction {
  std::string text;
  int documents = 0;   // final statuses written in it
  bool queue = false;  // the queue's own statements (claims and frees)
};

// Counts what it runs and records every transaction's statements.
class CapturingConnection : public bench::CountingConnection {
 public:
  using CountingConnection::CountingConnection;
  void Execute(const std::string& batch) override {
    CountingConnection::Execute(batch);
    // Recording is the bench's own work, timed with the handler: one copy.
    open_.text.reserve(open_.text.size() + batch.size() + 3);
    open_.text.append(batch);
    // A statement run alone may come without its end (the trace number's).
    if (batch.find_last_not_of(" \n") == std::string::npos ||
        batch[batch.find_last_not_of(" \n")] != ';') {
      open_.text.append(" ;");
    }
    open_.text.push_back('\n');
    // The queue's claims and frees and the documents' final statuses, found
    // in one pass over the batch.
    constexpr std::string_view kStatus = "UPDATE SvrHQTrig SET [Status] = '";
    for (size_t at = batch.find(kStatus); at != std::string::npos;
         at = batch.find(kStatus, at + kStatus.size())) {
      const size_t status = at + kStatus.size();
      if (status >= batch.size()) break;
      if (batch[status] == '9') ++open_.documents;
      if (batch[status] == 'P' || batch[status] == '0') open_.queue = true;
    }
  }
  void Commit() override {
    CountingConnection::Commit();
    if (open_.queue) ++queue_commits;
    transactions.push_back(std::move(open_));
    open_ = Transaction{};
  }
  void Rollback() override {
    CountingConnection::Rollback();
    open_ = Transaction{};
  }

  std::vector<Transaction> transactions;
  long long queue_commits = 0;

 private:
  Transaction open_;
};

// `documents` ten-line sales with their triggers, as tills write them: cash
// sales, or account sales of one debtor when `account`.
void AddSales(db::Connection& company, int documents, bool account) {
  const std::string tx_tp = account ? "POSASL" : "POSCSH";
  const std::string debtor = account ? "D1001" : "CASH";
  std::string batch;
  for (int n = 0; n < documents; ++n) {
    std::string doc_no = "B" + PadLeft(IntToStr(n + 1), '0', 6);
    demo::Row key = {{"CO", "01"},     {"Branch", "001"},  {"SourceBranch", "001"},
                     {"TxTp", tx_tp},  {"DocNo", doc_no},  {"Account", debtor}};
    for (int line = 0; line < kLines; ++line) {
      demo::Row row = key;
      row.insert(row.end(), {{"LineNo", IntToStr(line + 1)}, {"StockCode", kItems[line % 8]},
                             {"WH", "01"}, {"Quantity", "1"}, {"LinkQty", "1"}, {"Units", "1"},
                             {"PriceIncl", "11.5"}, {"PriceExcl", "10"}, {"LineTotalIncl", "11.5"},
                             {"LineTotalExcl", "10"}, {"LineVAT", "1.5"}, {"VATRate", "15"},
                             {"CostExcl", "6"}, {"CostIncl", "6.9"}});
      batch += demo::InsertRow("DOCDetails", row) + " ;\n";
    }
    demo::Row header = key;
    header.insert(header.end(), {{"TillNo", "01"}, {"WH", "01"}, {"TranDate", "2025/03/02"},
                                 {"AP", "202503"}, {"Details", "Cash sale"}, {"TotalIncl", "115"},
                                 {"TotalVAT", "15"}, {"TotalExcl", "100"},
                                 {"Cash", account ? "0" : "115"},
                                 {"DTODate", "2025/03/02"}, {"DTOTime", "08:00:00"},
                                 {"DTOUser", "TILL01"}, {"DTOMacID", "TILL01-PC"}});
    batch += demo::InsertRow("DOCHeader", header) + " ;\n";
    demo::Row trigger = {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"}, {"TxTp", tx_tp},
                         {"DocNo", doc_no}};
    if (account) {
      trigger.push_back({"Account", debtor});
    } else {
      demo::Row payment = key;
      payment.insert(payment.end(),
                     {{"TillNo", "01"}, {"TranDate", "2025/03/02"}, {"PayCode", "CASH"}});
      batch += demo::InsertRow("DOCPayments", payment) + " ;\n";
    }
    batch += demo::InsertRow("SvrHQTrig", trigger) + " ;\n";
  }
  company.Begin();
  company.Execute(batch);
  company.Commit();
}

// A store with the demo's master data and `documents` waiting sales, and a
// session logged in to it whose connections count (and capture) what they
// run: SQLite files in `folder`, or databases on the T-SQL server when
// `on_server`. `name` tells two stores of one run apart.
struct Store {
  Store(const std::string& folder, const std::string& name, int documents, bool on_server,
        bool account)
      : clock(on_server ? SystemClock().Now() : LocalTime{2025, 3, 2, 8, 4, 9}),
        session(ui, clock) {
    DbSettings common_settings =
        Database(on_server, schema::Database::kCommon, folder, name + "_common.db");
    DbSettings company_settings =
        Database(on_server, schema::Database::kCompany, folder, name + "_store.db");
    demo::DemoOptions options;
    options.folder = folder;
    options.stores = 0;
    demo::SeedCommon(*db::OpenConnection(common_settings, clock), options);
    auto company = db::OpenConnection(company_settings, clock);
    demo::SeedCompany(*company, "01", "001", clock.Now(), kPassword);
    AddSales(*company, documents, account);
    session.env.ExePath = folder + "/";
    session.env.ProgramVersion = "16.1.0";
    session.env.Common = common_settings;
    session.env.ServicePswd = kPassword;
    session.ctx.ServiceCO = session.ctx.CO = "01";
    session.ctx.ServiceBranch = session.ctx.Branch = "001";
    session.ctx.ServiceDBName = company_settings.DBName;
    session.db.halcyon = std::make_unique<CapturingConnection>(std::move(company));
    logged_in = sli_LogIn(session);
    if (session.db.common) {
      common = new bench::CountingConnection(std::move(session.db.common));
      session.db.common.reset(common);
    }
    Company().Reset();
    Company().transactions.clear();
    Company().queue_commits = 0;
  }

  // A new empty database: a SQLite file in `folder`, or one on the server.
  static DbSettings Database(bool on_server, schema::Database kind, const std::string& folder,
                             const std::string& file) {
    if (on_server) return testing::FreshDatabase(kind, folder, file);
    schema::CreateSqliteDatabase(kind, folder + "/" + file);
    return {"SQLite", folder, "", "", file};
  }

  CapturingConnection& Company() { return static_cast<CapturingConnection&>(*session.db.halcyon); }
  long long Count(const std::string& where) {
    return session.db.halcyon->Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE " + where)
        .AsInt(0, "N");
  }

  // Why the first trigger not posted is not.
  std::string FirstFailure() {
    db::ResultSet rs = session.db.halcyon->Query(
        "SELECT TOP(1) [Status], [ReturnMsg] FROM SvrHQTrig WHERE [Status] <> '9' ORDER BY [RecID]");
    return rs.Empty() ? "an error was reported"
                      : rs.AsString(0, "Status") + " " + rs.AsString(0, "ReturnMsg");
  }

  bench::SilentOperator ui;
  FixedClock clock;
  Session session;
  bench::CountingConnection* common = nullptr;
  bool logged_in = false;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs `transactions` on `company` as the ideal does: the queue's own one by
// one, the documents' `group` documents to a transaction.
void RunIdeal(db::Connection& company, const std::vector<Transaction>& transactions, int group) {
  std::string pending;
  int documents = 0;
  auto flush = [&] {
    if (pending.empty()) return;
    company.Begin();
    company.Execute(pending);
    company.Commit();
    pending.clear();
    documents = 0;
  };
  for (const Transaction& t : transactions) {
    if (t.queue) {
      flush();
      company.Begin();
      company.Execute(t.text);
      company.Commit();
      continue;
    }
    pending += t.text;
    documents += t.documents;
    if (documents >= group) flush();
  }
  flush();
}

// Arguments: documents in the queue, GroupCommit, 1 on the T-SQL server
// (else SQLite), 1 for account sales (else cash sales).
void BM_Sales(benchmark::State& state) {
  const int documents = static_cast<int>(state.range(0));
  const int group = static_cast<int>(state.range(1));
  const bool on_server = state.range(2) != 0;
  const bool account = state.range(3) != 0;
  double posted = 0, handler_seconds = 0, ideal_seconds = 0;
  double read_seconds = 0, execute_seconds = 0, commit_seconds = 0;
  double round_trips = 0, queries = 0, commits = 0, queue_commits = 0;
  for (auto _ : state) {
    testing::TempDir dir;
    Store handler_store(dir.path().string(), "handler", documents, on_server, account);
    Store ideal_store(dir.path().string(), "ideal", documents, on_server, account);
    if (!handler_store.logged_in || !ideal_store.logged_in) {
      state.SkipWithError("log-in failed");
      return;
    }
    handler_store.session.env.GroupCommit = group;
    TriggerHandlers handlers = DefaultTriggerHandlers();

    auto start = std::chrono::steady_clock::now();
    while (handler_store.Count("[Status] = '0'") > 0) {
      hq_ClaimTriggers(handler_store.session, handlers);
    }
    const double handler_run = Seconds(start);

    CapturingConnection& company = handler_store.Company();
    if (handler_store.Count("[Status] = '9'") != documents || handler_store.ui.errors) {
      state.SkipWithError(("not every document posted: " + handler_store.FirstFailure()).c_str());
      return;
    }
    start = std::chrono::steady_clock::now();
    RunIdeal(ideal_store.Company(), company.transactions, group);
    const double ideal_run = Seconds(start);
    if (ideal_store.Count("[Status] = '9'") != documents) {
      state.SkipWithError("the ideal did not post every document");
      return;
    }

    state.SetIterationTime(handler_run);
    posted += documents;
    handler_seconds += handler_run;
    ideal_seconds += ideal_run;
    for (const bench::CountingConnection* c : {static_cast<bench::CountingConnection*>(&company),
                                               handler_store.common}) {
      if (!c) continue;
      read_seconds += c->read_seconds;
      execute_seconds += c->execute_seconds;
      commit_seconds += c->commit_seconds;
      round_trips += static_cast<double>(c->RoundTrips());
      queries += static_cast<double>(c->QueriesRun());
      commits += static_cast<double>(c->commits);
    }
    // The queue's own commits are counted apart.
    commits -= static_cast<double>(company.queue_commits);
    queue_commits += static_cast<double>(company.queue_commits);
  }
  const double us = 1e6 / posted;
  state.counters["docs_per_s"] = posted / handler_seconds;
  state.counters["read_us"] = read_seconds * us;
  state.counters["build_us"] =
      (handler_seconds - read_seconds - execute_seconds - commit_seconds) * us;
  state.counters["execute_us"] = execute_seconds * us;
  state.counters["commit_us"] = commit_seconds * us;
  state.counters["ideal_us"] = ideal_seconds * us;
  state.counters["round_trips_per_doc"] = round_trips / posted;
  state.counters["queries_per_doc"] = queries / posted;
  state.counters["commits_per_doc"] = commits / posted;
  state.counters["queue_commits_per_doc"] = queue_commits / posted;
}

// SQLite: 400 documents, 7 iterations; the T-SQL server: 200 documents
// (a round trip costs more), 3 iterations.
[[maybe_unused]] const bool kRegistered = [] {
  struct Engine {
    const char* name;
    int documents;
    int on_server;
    int iterations;
  };
  std::vector<Engine> engines = {{"SQLite", 400, 0, 7}};
  if (!BenchServer().empty()) engines.push_back({"TSQL", 200, 1, 3});
  for (const Engine& engine : engines) {
    for (const int account : {0, 1}) {
      for (const int group : {1, 50}) {
        const std::string name =
            std::string("BM_Sales/") + engine.name + (account ? "/account" : "/cash");
        benchmark::RegisterBenchmark(name.c_str(), BM_Sales)
            ->Args({engine.documents, group, engine.on_server, account})
            ->ArgNames({"docs", "GroupCommit", "server", "account"})
            ->Unit(benchmark::kMillisecond)
            ->Iterations(engine.iterations)
            ->UseManualTime();
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace halhq
