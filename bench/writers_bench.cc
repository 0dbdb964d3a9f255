// The record writers at work on SQLite databases in a temporary folder.
//
// BM_TenLineDocument: the statements of one ten-line cash sale, as the sales
// document processor builds them: per line a stock transaction, a stock
// balance and a daily statistics upsert; per document two debtor
// transactions (invoice and payment), the aged balance, the GL posting and
// one trigger row. Reports statements per second and the database reads and
// own transactions per document. Times are wall-clock: the GL engine commits
// its trace number at once, and that commit waits for the disk.
//
// BM_GlgPosting/mode:0,1,2: the GL engine alone, plain (three linked accounts),
// with a contra row, and with three split rows from the till database.
// Reports the reads (queries) per posting on each connection and the short
// transactions it commits itself.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/db/connection.h"
#include "core/db/sql_lexer.h"
#include "core/db/sqlite/session.h"
#include "core/sql_batch.h"
#include "counting_connection.h"
#include "schema/schema.h"
#include "support/temp_dir.h"
#include "writers/deb_balance.h"
#include "writers/deb_txan.h"
#include "writers/glg_posting.h"
#include "writers/stk_balance.h"
#include "writers/stk_daily_stats.h"
#include "writers/stk_txan.h"
#include "writers/svr_trig.h"

namespace halhq {
namespace {

constexpr int kLines = 10;

// A company (01, branch 001, March 2025 open, ten stock items, the cash-sale
// GL links and trace counter) and a till database, in a folder removed at exit.
class BenchDatabases {
 public:
  BenchDatabases() {
    const std::string company_path = dir_.File("company.db");
    const std::string till_path = dir_.File("till.db");
    schema::CreateSqliteDatabase(schema::Database::kCompany, company_path);
    schema::CreateSqliteDatabase(schema::Database::kTill, till_path);
    company_db = db::sqlite::SqliteConnection::Open(company_path, clock);
    till_db = db::sqlite::SqliteConnection::Open(till_path, clock);
    Seed();
    company = std::make_unique<bench::CountingConnection>(*company_db);
    till = std::make_unique<bench::CountingConnection>(*till_db);
  }
  ~BenchDatabases() {
    company.reset();
    till.reset();
    company_db.reset();
    till_db.reset();
  }

  // Three split rows of set 7 (net 60 + 40 + 15 = 115) for the next posting.
  void AddSplits() {
    till_db->Execute(
        "INSERT INTO TempGLGSplits ([CO], [GLSplitNo], [GLAccNo], [Amount], "
        "[VATAmount], "
        "[Details]) VALUES ('01', 7, 6100, 60, 0, 'Fuel'), ('01', 7, 6200, 46, "
        "6, ''), "
        "('01', 7, 6100, 15, 0, 'Parking')");
  }

  FixedClock clock{LocalTime{2025, 3, 2, 8, 4, 9}};
  std::unique_ptr<db::sqlite::SqliteConnection> company_db;
  std::unique_ptr<db::sqlite::SqliteConnection> till_db;
  std::unique_ptr<bench::CountingConnection> company;
  std::unique_ptr<bench::CountingConnection> till;

 private:
  void Seed() {
    company_db->Execute(
        "INSERT INTO SYSAP ([CO], [AP], [FromDate], [ToDate], [APOpen], "
        "[APActive]) VALUES "
        "('01', 202503, '2025/03/01', '2025/03/31', 'Y', 'Y');"
        "INSERT INTO GLGAccMaster ([CO], [GLAccNo]) VALUES ('01', 1000), "
        "('01', 2200), "
        "('01', 4000), ('01', 5000), ('01', 6100), ('01', 6200);"
        "INSERT INTO GLGTxTpLinks ([CO], [TxTp], [GLAccNo], [AmountType], "
        "[DrCr]) VALUES "
        "('01', 'POSCSH', 1000, 'I', 'D'), ('01', 'POSCSH', 2200, 'T', 'C'), "
        "('01', 'POSCSH', 4000, 'E', 'C'), ('01', 'DEBPMT', 1000, 'I', 'D');"
        "INSERT INTO SYSNUMBERS ([CO], [ModCode], [TxTp], [Number]) VALUES "
        "('01', 'GLG', 'GLGTRC', 0)");
    for (int line = 0; line < kLines; ++line) {
      const std::string item = "'ITEM" + std::to_string(line) + "'";
      company_db->Execute(
          "INSERT INTO STKMaster ([CO], [Branch], [StockCode], [LinkCode], "
          "[LastCostExcl], "
          "[LastCostIncl], [AvgCostExcl], [AvgCostIncl], [Units]) VALUES "
          "('01', '001', " +
          item + ", '', 6, 6.9, 5.5, 6.33, 1);" +
          "INSERT INTO STKBalance ([CO], [Branch], [StockCode], [WH], "
          "[Onhand]) VALUES "
          "('01', '001', " +
          item + ", 'MAIN', 40)");
    }
  }

  testing::TempDir dir_;
};

BenchDatabases& Databases() {
  static BenchDatabases databases;
  return databases;
}

// One instance of each writer, as the document processor keeps them.
struct DocumentWriters {
  explicit DocumentWriters(BenchDatabases& d)
      : stk_txan(*d.company),
        stk_daily(*d.company),
        deb_txan(*d.company, d.clock),
        deb_balance(d.clock),
        glg(*d.company, d.till.get(), d.clock),
        trig(*d.company, d.clock) {}

  TStkTxan stk_txan;
  TStkBalance stk_balance;
  TStkDailyStats stk_daily;
  TDebTxan deb_txan;
  TDebBalance deb_balance;
  TGlgPosting glg;
  TSvrTrig trig;
};

// Adds the writer's statement to the batch; false when the writer failed.
bool Add(SqlBatch& batch, const std::string& result,
         const std::string& statement) {
  if (result != "0") return false;
  AddSQL(batch, statement, "");
  return true;
}

bool StockLine(DocumentWriters& w, SqlBatch& batch, int line) {
  const std::string item = "ITEM" + std::to_string(line);
  TStkTxan& t = w.stk_txan;
  t.Prepare();
  t.Version = "1.0.1.0";
  t.CO = "01";
  t.Branch = "001";
  t.StockCode = item;
  t.TxTp = "POSCSH";
  t.TranDate = "2025/03/02";
  t.AP = 202503;
  t.DocNo = "INV001";
  t.LineNo = line + 1;
  t.Qty = 1;
  t.Price = 11.5;
  t.Amount = 10;
  t.DrCr = "C";
  t.TaxAmount = 1.5;
  t.TaxRate = 15;
  t.WH = "MAIN";
  t.DTODate = "2025/03/02";
  t.DTOTime = "08:04:09";
  t.DTOUser = "SYSTEM";
  t.DTOMacID = "TILLPC";
  if (!Add(batch, t.GenerateSQL(), t.ReturnSQL())) return false;

  TStkBalance& b = w.stk_balance;
  b.Prepare();
  b.CO = "01";
  b.Branch = "001";
  b.StockCode = item;
  b.WH = "MAIN";
  b.Onhand = -1;
  b.LastInvoiceNo = "INV001";
  b.DTODate = "2025/03/02";
  b.DTOTime = "08:04:09";
  b.DTOUser = "SYSTEM";
  b.DTOMacID = "TILLPC";
  if (!Add(batch, b.GenerateSQL(), b.ReturnSQL())) return false;

  TStkDailyStats& s = w.stk_daily;
  s.Prepare();
  s.CO = "01";
  s.Branch = "001";
  s.StockCode = item;
  s.Period = 202503;
  s.DayNo = 2;
  s.SaleQty = 1;
  s.SaleCostEx = 6;
  s.SaleExcl = 10;
  return Add(batch, s.GenerateSQL(), s.ReturnSQL());
}

bool DebtorRows(DocumentWriters& w, SqlBatch& batch, int trace) {
  TDebTxan& t = w.deb_txan;
  t.Prepare();
  t.CO = "01";
  t.Branch = "001";
  t.Account = "CASH";
  t.TranDate = "2025/03/02";
  t.AP = 202503;
  t.DocNo = "INV001";
  t.TxTp = "POSCSH";
  t.Amount = 115;
  t.DrCr = "D";
  t.VATAmount = 15;
  t.GLTrace = trace;
  if (!Add(batch, t.GenerateSQL(), t.ReturnSQL())) return false;
  t.TxTp = "DEBPMT";  // the payment half of the cash sale
  t.DrCr = "C";
  if (!Add(batch, t.GenerateSQL(), t.ReturnSQL())) return false;

  TDebBalance& b = w.deb_balance;
  b.Prepare();
  b.CO = "01";
  b.Branch = "001";
  b.Account = "CASH";
  b.AP = 202503;
  return Add(batch, b.GenerateSQL(), b.ReturnSQL());
}

void CashSale(TGlgPosting& g) {
  g.Prepare();
  g.CO = "01";
  g.TxTp = "POSCSH";
  g.TranDate = "2025/03/02";
  g.Details = "Cash sale";
  g.AmntIncl = 115;
  g.AmntExcl = 100;
  g.AmntTax = 15;
  g.SourceBranch = "001";
  g.Account = "CASH";
  g.DocNo = "INV001";
}

bool Document(DocumentWriters& w, SqlBatch& batch) {
  ClearSQL(batch);
  for (int line = 0; line < kLines; ++line) {
    if (!StockLine(w, batch, line)) return false;
  }
  CashSale(w.glg);
  if (!Add(batch, w.glg.GenerateSQL(), w.glg.ReturnSQL())) return false;
  if (!DebtorRows(w, batch, w.glg.GLTrace())) return false;
  w.trig.Prepare();
  w.trig.CO = "01";
  w.trig.Branch = "001";
  w.trig.TxTp = "DSPINV";
  w.trig.Account = "CASH";
  w.trig.DocNo = "INV001";
  return Add(batch, w.trig.GenerateSQL(), w.trig.ReturnSQL());
}

void BM_TenLineDocument(benchmark::State& state) {
  BenchDatabases& d = Databases();
  DocumentWriters writers(d);
  SqlBatch batch;
  if (!Document(writers, batch)) {
    state.SkipWithError("a writer failed");
    return;
  }
  const auto statements = db::SplitStatements(batch.Text(1)).size();
  d.company->Reset();
  for (auto _ : state) {
    if (!Document(writers, batch)) {
      state.SkipWithError("a writer failed");
      return;
    }
    benchmark::DoNotOptimize(batch);
  }
  const double docs = static_cast<double>(state.iterations());
  state.counters["statements/doc"] = static_cast<double>(statements);
  state.counters["statements/s"] =
      benchmark::Counter(statements * docs, benchmark::Counter::kIsRate);
  state.counters["reads/doc"] = d.company->queries / docs;
  state.counters["own_txns/doc"] = d.company->begins / docs;
}
BENCHMARK(BM_TenLineDocument)->Unit(benchmark::kMicrosecond)->UseRealTime();

enum Mode { kPlain, kContra, kSplits };

void BM_GlgPosting(benchmark::State& state) {
  BenchDatabases& d = Databases();
  const Mode mode = static_cast<Mode>(state.range(0));
  TGlgPosting posting(*d.company, d.till.get(), d.clock);
  d.company->Reset();
  d.till->Reset();
  for (auto _ : state) {
    if (mode == kSplits) {
      state.PauseTiming();
      d.AddSplits();
      state.ResumeTiming();
    }
    CashSale(posting);
    if (mode != kPlain) {
      posting.TxTp = "DEBPMT";  // 115.00 into account 1000, balanced below
      posting.AmntExcl = 0;
      posting.AmntTax = 0;
    }
    if (mode == kContra) {
      posting.ContraAccNo = 5000;
      posting.ContraAmount = 115;
      posting.ContraDrCr = "C";
    }
    if (mode == kSplits) {
      posting.SplitPost = true;
      posting.GLSplitNo = 7;
      posting.SplitDRCR = "C";
    }
    const std::string result = posting.GenerateSQL();
    if (result != "0") {
      state.SkipWithError(result.c_str());
      return;
    }
    benchmark::DoNotOptimize(posting.ReturnSQL());
  }
  const double postings = static_cast<double>(state.iterations());
  state.counters["company_reads"] = d.company->queries / postings;
  state.counters["till_reads"] = d.till->queries / postings;
  state.counters["own_txns"] = (d.company->begins + d.till->begins) / postings;
}
BENCHMARK(BM_GlgPosting)
    ->ArgName("mode")
    ->Arg(kPlain)
    ->Arg(kContra)
    ->Arg(kSplits)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace halhq
