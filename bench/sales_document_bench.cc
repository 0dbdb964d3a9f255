// Posting cash sales end to end on SQLite, against the ideal. One store, 400
// ten-line cash sales waiting in its queue:
//   BM_SalesHandler  the server's way: triggers claimed 200 at a time, each
//                    document read, checked and posted by the sales handler,
//                    its status written;
//   BM_SalesIdeal    the same final statements (every batch the handler had
//                    the database execute for a document, status included),
//                    executed directly, one transaction per document, no reads.
// Both report documents per second, and the handler its round trips to the
// databases and commits per document. The ideal's statements are captured
// from a handler run on an identical store.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "context/login.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "counting_connection.h"
#include "schema/schema.h"
#include "server/trigger_control.h"
#include "server/trigger_handlers.h"
#include "silent_operator.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

constexpr int kDocuments = 400;
constexpr int kLines = 10;
constexpr const char* kPassword = "Bench#1";
const char* const kItems[] = {"BREAD700", "MILK2L",  "EGGS18", "COFFEE250",
                              "RICE2KG",  "SUGAR2KG", "TEA100", "OIL2L"};

// Records the text of every batch it executes, beside the counts.
class CapturingConnection : public bench::CountingConnection {
 public:
  using CountingConnection::CountingConnection;
  void Execute(const std::string& batch) override {
    batches.push_back(batch);
    CountingConnection::Execute(batch);
  }
  std::vector<std::string> batches;
};

// kDocuments ten-line cash sales with their triggers, as tills write them.
void AddCashSales(db::Connection& company) {
  std::vector<std::string> rows;
  for (int n = 0; n < kDocuments; ++n) {
    std::string doc_no = "B" + PadLeft(IntToStr(n + 1), '0', 6);
    demo::Row key = {{"CO", "01"},      {"Branch", "001"},    {"SourceBranch", "001"},
                     {"TxTp", "POSCSH"}, {"DocNo", doc_no},   {"Account", "CASH"}};
    for (int line = 0; line < kLines; ++line) {
      demo::Row row = key;
      row.insert(row.end(), {{"LineNo", IntToStr(line + 1)}, {"StockCode", kItems[line % 8]},
                             {"WH", "01"}, {"Quantity", "1"}, {"LinkQty", "1"}, {"Units", "1"},
                             {"PriceIncl", "11.5"}, {"PriceExcl", "10"}, {"LineTotalIncl", "11.5"},
                             {"LineTotalExcl", "10"}, {"LineVAT", "1.5"}, {"VATRate", "15"},
                             {"CostExcl", "6"}, {"CostIncl", "6.9"}});
      rows.push_back(demo::InsertRow("DOCDetails", row));
    }
    demo::Row header = key;
    header.insert(header.end(), {{"TillNo", "01"}, {"WH", "01"}, {"TranDate", "2025/03/02"},
                                 {"AP", "202503"}, {"Details", "Cash sale"}, {"TotalIncl", "115"},
                                 {"TotalVAT", "15"}, {"TotalExcl", "100"}, {"Cash", "115"},
                                 {"DTODate", "2025/03/02"}, {"DTOTime", "08:00:00"},
                                 {"DTOUser", "TILL01"}, {"DTOMacID", "TILL01-PC"}});
    rows.push_back(demo::InsertRow("DOCHeader", header));
    rows.push_back(demo::InsertRow("DOCPayments", [&] {
      demo::Row p = key;
      p.insert(p.end(), {{"TillNo", "01"}, {"TranDate", "2025/03/02"}, {"PayCode", "CASH"}});
      return p;
    }()));
    rows.push_back(demo::InsertRow("SvrHQTrig", {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"},
                                                 {"TxTp", "POSCSH"}, {"DocNo", doc_no}}));
  }
  std::string batch;
  for (const std::string& row : rows) batch += row + " ;\n";
  company.Begin();
  company.Execute(batch);
  company.Commit();
}

// A store with the demo's master data and the waiting sales, and a session
// logged in to it whose connections count (and capture) what they run.
struct Store {
  explicit Store(const std::string& folder) : session(ui, clock) {
    dir = folder;
    schema::CreateSqliteDatabase(schema::Database::kCommon, folder + "/common.db");
    schema::CreateSqliteDatabase(schema::Database::kCompany, folder + "/store.db");
    demo::DemoOptions options;
    options.folder = folder;
    options.stores = 0;
    demo::SeedCommon(*db::sqlite::SqliteConnection::Open(folder + "/common.db", clock), options);
    auto company = db::sqlite::SqliteConnection::Open(folder + "/store.db", clock);
    demo::SeedCompany(*company, "01", "001", clock.Now(), kPassword);
    AddCashSales(*company);
    session.env.ExePath = folder + "/";
    session.env.ProgramVersion = "16.1.0";
    session.env.Common = {"SQLite", folder, "", "", "common.db"};
    session.env.ServicePswd = kPassword;
    session.ctx.ServiceCO = session.ctx.CO = "01";
    session.ctx.ServiceBranch = session.ctx.Branch = "001";
    session.ctx.ServiceDBName = "store.db";
    session.db.halcyon = std::make_unique<CapturingConnection>(std::move(company));
    logged_in = sli_LogIn(session);
    common = new bench::CountingConnection(std::move(session.db.common));
    session.db.common.reset(common);
    Company().Reset();
    Company().batches.clear();
  }
  CapturingConnection& Company() { return static_cast<CapturingConnection&>(*session.db.halcyon); }
  bool Drained() {
    return session.db.halcyon->Query("SELECT TOP(1) [RecID] FROM SvrHQTrig WHERE [Status] = '0'")
        .Empty();
  }

  std::string dir;
  bench::SilentOperator ui;
  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  Session session;
  bench::CountingConnection* common = nullptr;
  bool logged_in = false;
};

// The batches of each document, cut after the statement that finishes its
// trigger; the queue's own claims are left out.
std::vector<std::string> DocumentTransactions(const std::vector<std::string>& batches) {
  std::vector<std::string> documents;
  std::string current;
  for (const std::string& batch : batches) {
    if (batch.find("SET [Status] = 'P'") != std::string::npos ||
        batch.find("SET [Status] = '0'") != std::string::npos) {
      continue;
    }
    current += batch + "\n";
    if (batch.find("UPDATE SvrHQTrig SET [Status] = '9'") != std::string::npos) {
      documents.push_back(current);
      current.clear();
    }
  }
  return documents;
}

void BM_SalesHandler(benchmark::State& state) {
  double documents = 0, round_trips = 0, commits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempDir dir;
    Store store(dir.path().string());
    if (!store.logged_in) state.SkipWithError("log-in failed");
    TriggerHandlers handlers = DefaultTriggerHandlers();
    state.ResumeTiming();

    while (!store.Drained()) hq_ClaimTriggers(store.session, handlers);

    state.PauseTiming();
    long long done = store.Company()
                         .Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [Status] = '9'")
                         .AsInt(0, "N");
    if (done != kDocuments || store.ui.errors) state.SkipWithError("not every document posted");
    documents += kDocuments;
    round_trips += static_cast<double>(store.Company().RoundTrips() + store.common->RoundTrips());
    commits += static_cast<double>(store.Company().commits + store.common->commits);
    state.ResumeTiming();
  }
  state.counters["docs_per_s"] = benchmark::Counter(documents, benchmark::Counter::kIsRate);
  state.counters["round_trips_per_doc"] = round_trips / documents;
  state.counters["commits_per_doc"] = commits / documents;
}
BENCHMARK(BM_SalesHandler)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SalesIdeal(benchmark::State& state) {
  testing::TempDir capture_dir;
  std::vector<std::string> transactions;
  {
    Store capture(capture_dir.path().string());
    while (!capture.Drained()) hq_ClaimTriggers(capture.session, DefaultTriggerHandlers());
    transactions = DocumentTransactions(capture.Company().batches);
  }
  if (transactions.size() != static_cast<size_t>(kDocuments)) {
    state.SkipWithError("the handler run did not post every document");
  }
  double documents = 0;
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempDir dir;
    Store store(dir.path().string());
    db::Connection& company = store.Company();
    state.ResumeTiming();

    for (const std::string& text : transactions) {
      company.Begin();
      company.Execute(text);
      company.Commit();
    }

    state.PauseTiming();
    documents += static_cast<double>(transactions.size());
    state.ResumeTiming();
  }
  state.counters["docs_per_s"] = benchmark::Counter(documents, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SalesIdeal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace halhq
