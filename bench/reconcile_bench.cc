// Reconciling a busy store's day on SQLite: 10,000 sales documents (cash
// sales and returns, account sales and returns, three lines each) written as
// tills write them and posted once by the server's sales handler, then the
// day reconciled again and again. Reports documents reconciled per second
// and the queries per reconciliation (a handful per check, whatever the
// number of documents).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "context/login.h"
#include "core/db/sqlite/session.h"
#include "core/sql_text.h"
#include "counting_connection.h"
#include "reconcile/reconcile_store.h"
#include "schema/schema.h"
#include "server/trigger_control.h"
#include "server/trigger_handlers.h"
#include "silent_operator.h"
#include "support/temp_dir.h"
#include "tools/demo/demo_builder.h"
#include "tools/demo/insert_row.h"

namespace halhq {
namespace {

// Builds one store through the real posting path, then times only the reconciliation of its day.
// DocumentRows turns a number into INSERT statements, AddDocuments runs them all, and PostedStore
// seeds the databases, logs in and claims triggers until none wait. BM_ReconcileStoreDay then puts
// a counting connection around the store's own and reconciles through it. The order matters:
// master data and documents must be in place before the queue is drained, and the benchmark
// refuses to measure a store that is not fully posted.
constexpr int kDocuments = 10000;
constexpr const char* kPassword = "Bench#1";
constexpr const char* kDay = "2025/03/02";
const char* const kItems[] = {"BREAD700", "MILK2L",   "EGGS18", "COFFEE250",
                              "RICE2KG",  "SUGAR2KG", "TEA100", "OIL2L"};
const char* const kDebtors[] = {"D1001", "D1002", "D1003"};

// Of every 20 documents: 14 cash sales, 2 cash returns, 3 account sales,
// 1 account return.
std::string TypeOf(int n) {
  // The cycle makes the type depend on n alone: n = 34 gives k = 14, a POSCSR. 10,000 documents
  // are 500 full cycles, so 7,000 cash sales, 1,000 cash returns, 1,500 account sales and 500
  // account returns.
  const int k = n % 20;
  if (k < 14) return "POSCSH";
  if (k < 16) return "POSCSR";
  if (k < 19) return "POSASL";
  return "POSART";
}

std::vector<std::string> DocumentRows(int n) {
  const std::string tx_tp = TypeOf(n);
  const bool account = tx_tp == "POSASL" || tx_tp == "POSART";
  const std::string doc_no = "B" + PadLeft(IntToStr(n + 1), '0', 6);
  // Detail rows and header both start from this key, which is what ties them together. Account
  // documents rotate through the debtors: n = 16 is a POSASL, and 16 % 3 = 1 picks D1002.
  demo::Row key = {
      {"CO", "01"},    {"Branch", "001"}, {"SourceBranch", "001"},
      {"TxTp", tx_tp}, {"DocNo", doc_no}, {"Account", account ? kDebtors[n % 3] : "CASH"}};
  std::vector<std::string> rows;
  for (int line = 0; line < 3; ++line) {
    demo::Row row = key;
    // Consecutive items wrap around the list, so a document never repeats one: n = 7 takes OIL2L,
    // BREAD700 and MILK2L. Each line is 10 + 1.5 = 11.5.
    row.insert(row.end(), {{"LineNo", IntToStr(line + 1)},
                           {"StockCode", kItems[(n + line) % 8]},
                           {"WH", "01"},
                           {"Quantity", "1"},
                           {"LinkQty", "1"},
                           {"Units", "1"},
                           {"PriceIncl", "11.5"},
                           {"PriceExcl", "10"},
                           {"LineTotalIncl", "11.5"},
                           {"LineTotalExcl", "10"},
                           {"LineVAT", "1.5"},
                           {"VATRate", "15"},
                           {"CostExcl", "6"},
                           {"CostIncl", "6.9"}});
    rows.push_back(demo::InsertRow("DOCDetails", row));
  }
  demo::Row header = key;
  // The totals are three times the line amounts: 34.5 including VAT, 4.5 VAT, 30 excluding. Change
  // them along with the lines or the line count, since header and details would otherwise
  // disagree. Account documents carry no cash.
  header.insert(header.end(), {{"TillNo", "01"},
                               {"WH", "01"},
                               {"TranDate", kDay},
                               {"AP", "202503"},
                               {"Details", "Sale"},
                               {"TotalIncl", "34.5"},
                               {"TotalVAT", "4.5"},
                               {"TotalExcl", "30"},
                               {"Cash", account ? "0" : "34.5"},
                               {"DTODate", kDay},
                               {"DTOTime", "08:00:00"},
                               {"DTOUser", "TILL01"},
                               {"DTOMacID", "TILL01-PC"}});
  rows.push_back(demo::InsertRow("DOCHeader", header));
  // Status '0' is what the drain loop in PostedStore looks for; type and number repeat the
  // document's key.
  rows.push_back(demo::InsertRow("SvrHQTrig", {{"Status", "0"},
                                               {"CO", "01"},
                                               {"Branch", "001"},
                                               {"TxTp", tx_tp},
                                               {"DocNo", doc_no},
                                               {"CreateDate", kDay},
                                               {"CreateTime", "08:00:01"}}));
  return rows;
}

// Five rows per document make 50,000 INSERTs, sent as one Execute inside one transaction, so
// loading costs a single commit.
void AddDocuments(db::Connection& company) {
  std::string batch;
  for (int n = 0; n < kDocuments; ++n) {
    for (const std::string& row : DocumentRows(n)) batch += row + " ;\n";
  }
  company.Begin();
  company.Execute(batch);
  company.Commit();
}

// The store, built and posted once for every run of the benchmark.
class PostedStore {
 public:
  PostedStore() : session_(ui_, clock_) {
    const std::string folder = dir_.path().string();
    schema::CreateSqliteDatabase(schema::Database::kCommon, folder + "/common.db");
    schema::CreateSqliteDatabase(schema::Database::kCompany, folder + "/store.db");
    demo::DemoOptions options;
    options.folder = folder;
    options.stores = 0;
    demo::SeedCommon(*db::sqlite::SqliteConnection::Open(folder + "/common.db", clock_), options);
    // This one connection seeds the store, loads the documents and, once moved into the session,
    // posts and reconciles them; use it directly only before that move.
    auto company = db::sqlite::SqliteConnection::Open(folder + "/store.db", clock_);
    demo::SeedCompany(*company, "01", "001", clock_.Now(), kPassword);
    AddDocuments(*company);
    session_.env.ExePath = folder + "/";
    session_.env.ProgramVersion = "16.1.0";
    session_.env.Common = {"SQLite", folder, "", "", "common.db"};
    // The same constant was given to SeedCompany above; keep the two equal.
    session_.env.ServicePswd = kPassword;
    session_.ctx.ServiceCO = session_.ctx.CO = "01";
    session_.ctx.ServiceBranch = session_.ctx.Branch = "001";
    session_.ctx.ServiceDBName = "store.db";
    session_.db.halcyon = std::move(company);
    // A failed log-in leaves posted_ at 0, so AllPosted is false and the benchmark skips with an
    // error.
    if (!sli_LogIn(session_)) return;
    const TriggerHandlers handlers = DefaultTriggerHandlers();
    // Ends once no trigger has status '0', whether or not it was posted; the count of '9' below
    // tells the difference. Each call has to move some triggers out of '0' for the loop to finish.
    while (!Query("SELECT TOP(1) [RecID] FROM SvrHQTrig WHERE [Status] = '0'").Empty()) {
      hq_ClaimTriggers(session_, handlers);
    }
    posted_ = Query("SELECT COUNT(*) AS N FROM SvrHQTrig WHERE [Status] = '9'").AsInt(0, "N");
  }

  db::Connection& company() { return *session_.db.halcyon; }
  bool AllPosted() const { return posted_ == kDocuments && ui_.errors == 0; }

 private:
  db::ResultSet Query(const std::string& sql) { return company().Query(sql); }

  // Members are destroyed in reverse order, so the session closes its database before the folder
  // goes. The session also takes ui_ and clock_, which must therefore be declared ahead of it.
  testing::TempDir dir_;
  bench::SilentOperator ui_;
  FixedClock clock_{LocalTime{2025, 3, 2, 8, 4, 9}};
  Session session_;
  long long posted_ = 0;
};

void BM_ReconcileStoreDay(benchmark::State& state) {
  // Static, so repeated calls of this function reuse the posted store; building it falls outside
  // the timed loop.
  static PostedStore store;
  if (!store.AllPosted()) {
    state.SkipWithError("not every document posted");
    return;
  }
  // Wrapped only now, so the queries of seeding and posting are not counted. It borrows the
  // connection, which the static store keeps alive.
  bench::CountingConnection counting(store.company());
  double documents = 0;
  size_t differences = 0;
  for (auto _ : state) {
    // Each row of a check result counts as a difference; the sum over all iterations must stay 0.
    for (const reconcile::CheckResult& c : reconcile::ReconcileDay(counting, "01", "001", kDay)) {
      differences += c.rows.size();
    }
    documents += kDocuments;
  }
  if (differences != 0) state.SkipWithError("the posted day does not reconcile");
  state.counters["docs_per_s"] = benchmark::Counter(documents, benchmark::Counter::kIsRate);
  state.counters["queries"] =
      static_cast<double>(counting.queries) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReconcileStoreDay)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace halhq
