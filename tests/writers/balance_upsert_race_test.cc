// Two posters add to the same new balance row at once, each on its own
// connection and in its own transaction, the way two servers post two
// documents of one store: the second's existence test runs while the first
// has inserted the row but not committed it. The table must end with one row
// for the key. On SQL Server the second poster waits at its locked existence
// test and then adds to the first's row; an engine that ignores the lock hint
// makes the second poster wait at the unique key and fail with a duplicate
// key (a batch that the trigger control retries), never add a second row.
// SQLite serializes the posters at the start of their transactions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "support/session_fixture.h"
#include "support/test_databases.h"
#include "writers/deb_balance.h"
#include "writers/stk_balance.h"
#include "writers/stk_daily_stats.h"

namespace halhq {
namespace {

using halhq::testing::SessionFixture;

struct RaceCase {
  const char* name;
  // The writer's upsert adding `amount` to the case's key.
  std::function<std::string(SessionFixture&, double amount)> upsert;
  const char* table;
  const char* amount_column;
};

std::string DebBalanceUpsert(SessionFixture& f, double amount) {
  TDebBalance w(f.clock);
  w.CO = "01";
  w.Branch = "001";
  w.Account = "ACC001";
  w.AP = 7;
  w.DCurr = amount;
  EXPECT_EQ(w.GenerateSQL(), "0");
  return w.ReturnSQL();
}

std::string StkBalanceUpsert(SessionFixture&, double amount) {
  TStkBalance w;
  w.CO = "01";
  w.Branch = "001";
  w.StockCode = "A1";
  w.WH = "MAIN";
  w.Onhand = amount;
  w.DTODate = "2025/03/02";
  w.DTOTime = "08:04:09";
  w.DTOUser = "SYSTEM";
  w.DTOMacID = "TILLPC";
  EXPECT_EQ(w.GenerateSQL(), "0");
  return w.ReturnSQL();
}

std::string StkDailyStatsUpsert(SessionFixture& f, double amount) {
  TStkDailyStats w(f.company());
  w.CO = "01";
  w.Branch = "001";
  w.StockCode = "A1";
  w.Period = 202503;
  w.DayNo = 2;
  w.SaleQty = amount;
  EXPECT_EQ(w.GenerateSQL(), "0");
  return w.ReturnSQL();
}

class BalanceUpsertRaceTest : public ::testing::TestWithParam<RaceCase> {
 protected:
  SessionFixture f;
};

TEST_P(BalanceUpsertRaceTest, SecondPosterNeverAddsASecondRow) {
  const RaceCase& c = GetParam();
  auto second = f.OpenCompany();
  std::string second_error;
  f.company().Begin();
  f.company().Execute(c.upsert(f, 1));
  const std::string second_sql = c.upsert(f, 2);
  std::thread poster([&] {
    try {
      second->Begin();
      second->Execute(second_sql);
      second->Commit();
    } catch (const db::DbError& e) {
      second_error = e.what();
      if (second->InTransaction()) second->Rollback();
    }
  });
  // Long enough for the second poster to reach its existence test.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  f.company().Commit();
  poster.join();

  EXPECT_EQ(f.Scalar(std::string("SELECT COUNT(*) FROM ") + c.table), "1");
  const std::string total =
      f.Scalar(std::string("SELECT [") + c.amount_column + "] FROM " + c.table);
  RecordProperty("second_poster", second_error.empty() ? "waited and added" : second_error);
  if (second_error.empty()) {
    EXPECT_EQ(total, "3");
  } else {
    EXPECT_EQ(total, "1");
    EXPECT_TRUE(testing::OnTestServer()) << second_error;
    EXPECT_NE(second_error.find("duplicate key"), std::string::npos) << second_error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, BalanceUpsertRaceTest,
    ::testing::Values(RaceCase{"DEBBalance", DebBalanceUpsert, "DEBBalance", "DCurr"},
                      RaceCase{"STKBalance", StkBalanceUpsert, "STKBalance", "Onhand"},
                      RaceCase{"STKDailyStats", StkDailyStatsUpsert, "STKDailyStats", "SaleQty"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

}  // namespace
}  // namespace halhq
