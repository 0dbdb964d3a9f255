// The check that every text for SQL Server passes before it is sent
// (core/db/odbc/text_check.h), on a typical posting batch: fifteen lines of
// a sales document, each a stock movement row and a balance upsert as the
// writers build them, and ten branch triggers (40 statements).
//
// BM_CheckBatch/0: the texts in ASCII; /1: every text value holding letters
// outside ASCII (é, ü, 中), the slower path of the scan. Reports the batch's
// bytes, and the time per batch beside them.
// BM_CheckRefusedBatch: a NUL in the last statement's value: the scan and
// the reading of the whole batch that names its table and column (a
// refused batch only).
#include <benchmark/benchmark.h>

#include <string>

#include "core/db/db_error.h"
#include "core/db/odbc/text_check.h"
#include "core/sql_batch.h"
#include "writers/insert_statement.h"
#include "writers/stk_balance.h"
#include "writers/writer_result.h"

namespace halhq {
namespace {

std::string DocumentBatch(const std::string& text, const std::string& last) {
  SqlBatch batch;
  for (int line = 0; line < 15; ++line) {
    const std::string item = "ITEM" + std::to_string(line);
    InsertStatement row("STKTxan");
    row.AddText("CO", "01");
    row.AddText("Branch", "001");
    row.AddText("StockCode", item);
    row.AddText("TxTp", "POSCSH");
    row.AddText("TranDate", "2025/03/02");
    row.AddText("DocNo", "INV1");
    row.Add("Qty", SqlNum(-1));
    row.Add("Amount", SqlNum(12.5 + line));
    row.AddText("Details", text + " line " + std::to_string(line));
    row.AddText("WH", "01");
    row.AddText("DTODate", "2025/03/02");
    row.AddText("DTOTime", "08:04:09");
    row.AddText("DTOUser", "SYSTEM");
    row.AddText("DTOMacID", "TILLPC");
    AddSQL(batch, row.Text(), line == 0 ? "NEW" : "");
    TStkBalance balance;
    balance.CO = "01";
    balance.Branch = "001";
    balance.StockCode = item;
    balance.WH = "01";
    balance.Onhand = -1;
    balance.LastInvoiceNo = "INV1";
    balance.BinLoc1 = text;
    balance.DTODate = "2025/03/02";
    balance.DTOTime = "08:04:09";
    balance.DTOUser = "SYSTEM";
    balance.DTOMacID = "TILLPC";
    balance.GenerateSQL();
    AddSQL(batch, balance.ReturnSQL(), "");
  }
  for (int i = 0; i < 10; ++i) {
    InsertStatement trig("SvrTrig");
    trig.AddText("Status", "0");
    trig.AddText("CO", "01");
    trig.AddText("Branch", "00" + std::to_string(i));
    trig.AddText("TxTp", "DSPINV");
    trig.AddText("DocNo", "INV1");
    trig.AddText("Text1", i == 9 ? last : text);
    AddSQL(batch, trig.Text(), "");
  }
  return batch.Text(1);
}

void BM_CheckBatch(benchmark::State& state) {
  const std::string text =
      state.range(0) ? "Caf\xC3\xA9 Z\xC3\xBCrich \xE4\xB8\xAD" : "Cafe";
  const std::string batch = DocumentBatch(text, text);
  for (auto _ : state) {
    db::odbc::CheckSqlServerText(batch);
    benchmark::DoNotOptimize(batch.data());
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * batch.size()));
  state.counters["batch_bytes"] = static_cast<double>(batch.size());
}
BENCHMARK(BM_CheckBatch)->Arg(0)->Arg(1);

void BM_CheckRefusedBatch(benchmark::State& state) {
  using namespace std::string_literals;
  const std::string batch = DocumentBatch("Cafe", "Caf\0e"s);
  for (auto _ : state) {
    try {
      db::odbc::CheckSqlServerText(batch);
      state.SkipWithError("the batch passed");
    } catch (const db::DbError& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
  state.counters["batch_bytes"] = static_cast<double>(batch.size());
}
BENCHMARK(BM_CheckRefusedBatch);

}  // namespace
}  // namespace halhq
