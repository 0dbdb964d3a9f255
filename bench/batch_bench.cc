// Throughput of the SQL batch on the embedded SQLite backend: a typical
// 40-statement document (stock movements, add-only balance upserts, triggers)
// built with AddSQL and executed by hal_ExecSQL in one transaction.
#include <benchmark/benchmark.h>

#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "schema/schema.h"
#include "silent_operator.h"
#include "support/temp_dir.h"

namespace halhq {
namespace {

// Each pass appends one document's 40 statements to the session's batch and hands the session to
// hal_ExecSQL, so the time covers building the text as well as running it. Creating the schema and
// opening the connection happen before the loop and stay untimed. All iterations share one
// database file: stock transactions and triggers pile up from document to document, while the
// balance upserts keep returning to the same 15 items.
void AddDocument(SqlBatch& batch, int doc) {
  std::string doc_no = QuotedStr("INV" + std::to_string(doc));
  for (int line = 0; line < 15; ++line) {
    std::string item = QuotedStr("ITEM" + std::to_string(line));
    AddSQL(batch,
           "INSERT INTO STKTxan ( [CO], [Branch], [StockCode], [TxTp], [TranDate], [DocNo], "
           "[Qty], [Amount] ) VALUES ( '01','001'," + item + ",'POSCSH','2025/03/02'," + doc_no +
               ",'-1','" + FloatToStr(12.5 + line) + "')",
           line == 0 ? "NEW" : "");
    // The first document finds no balance row for an item and takes the INSERT branch with -1; the
    // second takes UPDATE and leaves -2.
    AddSQL(batch,
           "IF EXISTS ( SELECT [RecID] FROM STKBalance WITH (NOLOCK) WHERE [CO] = '01' AND "
           "[Branch] = '001' AND [StockCode] = " + item + " AND [WH] = '01' ) UPDATE STKBalance "
           "SET [Onhand] = [Onhand] + '-1' WHERE [CO] = '01' AND [Branch] = '001' AND "
           "[StockCode] = " + item + " AND [WH] = '01' ELSE INSERT INTO STKBalance ( [CO], "
           "[Branch], [StockCode], [WH], [Onhand] ) VALUES ( '01','001'," + item + ",'01','-1')",
           "");
  }
  // One digit after "00" keeps the branch code at three characters, 000 to 009; an i of 10 would
  // make it four.
  for (int i = 0; i < 10; ++i) {
    AddSQL(batch,
           "INSERT INTO SvrTrig ( [Status], [CO], [Branch], [TxTp], [DocNo] ) VALUES "
           "( '0','01','00" + std::to_string(i) + "','DSPINV'," + doc_no + ")",
           "");
  }
}

void BM_DocumentBatch(benchmark::State& state) {
  testing::TempDir dir;
  std::string path = dir.File("company.db");
  schema::CreateSqliteDatabase(schema::Database::kCompany, path);
  bench::SilentOperator ui;
  SystemClock clock;
  Session session(ui, clock);
  session.env.ExePath = dir.path().string() + "/";
  session.db.halcyon = db::sqlite::SqliteConnection::Open(path, clock);
  int doc = 0;
  for (auto _ : state) {
    // Counting up gives every document its own number, INV1, INV2 and so on.
    AddDocument(session.batch, ++doc);
    if (!hal_ExecSQL(session, 1)) state.SkipWithError("batch failed");
  }
  state.counters["batches_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
  // 15 lines of two statements plus 10 triggers; change it together with the loops in AddDocument.
  state.counters["statements_per_batch"] = 40;
}
BENCHMARK(BM_DocumentBatch)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace halhq
