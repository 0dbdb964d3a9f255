// The SQL Server DDL on a real T-SQL server (HALHQ_TEST_ODBC): every kind of
// database is created from it, a row naming one column gets the defaults, the
// program's tables and columns are there, and the numbering procedure issues
// numbers, one caller at a time. Skipped on SQLite, which runs the DDL of its
// own (schema_test.cc).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/db/open.h"
#include "schema/schema.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"

namespace halhq::schema {
namespace {

using db::ResultSet;

class SchemaServerTest : public ::testing::TestWithParam<Database> {
 protected:
  void SetUp() override {
    if (!testing::OnTestServer()) GTEST_SKIP() << "Needs a T-SQL server (HALHQ_TEST_ODBC)";
    conn_ = testing::OpenFreshDatabase(GetParam(), dir_.path(),
                                       DatabaseName(GetParam()) + ".db", clock_);
  }

  testing::TempDir dir_;
  SystemClock clock_;
  std::unique_ptr<db::Connection> conn_;
};

// A till inserts naming a few columns; every other column reads '' or 0.
TEST_P(SchemaServerTest, RowNamingOneColumnGetsDefaults) {
  std::string batch;
  for (const Table& t : Tables()) {
    if (t.db == GetParam()) {
      batch += "INSERT INTO [" + t.name + "] ([" + t.columns.at(1).name + "]) VALUES ('7');\n";
    }
  }
  conn_->Execute(batch);
  for (const Table& t : Tables()) {
    if (t.db != GetParam()) continue;
    SCOPED_TRACE(t.name);
    ResultSet row = conn_->Query("SELECT * FROM [" + t.name + "]");
    ASSERT_EQ(1u, row.RecordCount());
    for (const Column& c : t.columns) {
      SCOPED_TRACE(c.name);
      ASSERT_FALSE(row.IsNull(0, c.name));
      if (c.type == ColumnType::kText) {
        EXPECT_EQ(&c == &t.columns.at(1) ? "7" : "", row.AsString(0, c.name));
      } else {
        double expected = c.type == ColumnType::kIdentity ? 1 : 0;
        if (&c == &t.columns.at(1)) expected = 7;
        EXPECT_DOUBLE_EQ(expected, row.AsDouble(0, c.name));
      }
    }
  }
}

// A balance table takes one row per natural key: a key that differs in case
// or trailing blanks only is the same key; another key is another row.
TEST_P(SchemaServerTest, UniqueKeysTakeOneRowPerKey) {
  for (const Table& t : Tables()) {
    if (t.db != GetParam() || t.unique_key.empty()) continue;
    SCOPED_TRACE(t.name);
    auto insert = [&](const std::string& text) {
      std::string names, values;
      for (const std::string& name : t.unique_key) {
        bool is_text = false;
        for (const Column& c : t.columns) {
          if (c.name == name) is_text = c.type == ColumnType::kText;
        }
        names += (names.empty() ? "[" : ", [") + name + "]";
        values += (values.empty() ? "'" : ", '") + (is_text ? text : "7") + "'";
      }
      return "INSERT INTO [" + t.name + "] (" + names + ") VALUES (" + values + ")";
    };
    conn_->Execute(insert("k1"));
    EXPECT_THROW(conn_->Execute(insert("K1  ")), db::DbError);
    conn_->Execute(insert("k2"));
    EXPECT_EQ(2, conn_->Query("SELECT COUNT(*) AS N FROM [" + t.name + "]").AsInt(0, "N"));
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SchemaServerTest,
                         ::testing::Values(Database::kCommon, Database::kCompany, Database::kTill),
                         [](const auto& kind) { return DatabaseName(kind.param); });

class NumberingServerTest : public SchemaServerTest {};

long long NextNumber(db::Connection& conn, const std::string& txtp) {
  return conn.Query("EXEC HALCYON_GENERATE_NUMBER '01', '001', 'GLG', '" + txtp + "'")
      .AsInt(0, "NUMBER");
}

// A new series starts at 1, the next call of it gives 2, another series
// counts on its own; the counter row holds the last number given.
TEST_P(NumberingServerTest, IssuesConsecutiveNumbersPerSeries) {
  EXPECT_EQ(1, NextNumber(*conn_, "GLGTRC"));
  EXPECT_EQ(2, NextNumber(*conn_, "GLGTRC"));
  EXPECT_EQ(1, NextNumber(*conn_, "GLGJNL"));
  EXPECT_EQ(3, NextNumber(*conn_, "GLGTRC"));
  EXPECT_EQ(3, conn_->Query("SELECT [Number] FROM HalcyonDocNumbers WHERE [TxTp] = 'GLGTRC'")
                   .AsInt(0, "Number"));
  EXPECT_EQ(0, conn_->Query("SELECT @@TRANCOUNT AS N").AsInt(0, "N"));
}

// Callers on their own connections at once never get the same number, and
// none is skipped.
TEST_P(NumberingServerTest, ConcurrentCallersGetDistinctNumbers) {
  ASSERT_EQ(1, NextNumber(*conn_, "POSCSH"));
  constexpr int kCallers = 3;
  constexpr int kCalls = 15;
  std::vector<std::vector<long long>> issued(kCallers);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&, i] {
      try {
        auto conn = db::OpenConnection(
            testing::DatabaseSettings(dir_.path(), DatabaseName(Database::kCompany) + ".db"),
            clock_);
        for (int n = 0; n < kCalls; ++n) issued[i].push_back(NextNumber(*conn, "POSCSH"));
      } catch (const db::DbError& e) {
        ADD_FAILURE() << "caller " << i << ": " << e.what();
      }
    });
  }
  for (std::thread& t : callers) t.join();
  std::set<long long> all;
  for (const auto& numbers : issued) all.insert(numbers.begin(), numbers.end());
  EXPECT_EQ(static_cast<size_t>(kCallers * kCalls), all.size());
  EXPECT_EQ(2, *all.begin());
  EXPECT_EQ(1 + kCallers * kCalls, *all.rbegin());
}

INSTANTIATE_TEST_SUITE_P(Company, NumberingServerTest, ::testing::Values(Database::kCompany),
                         [](const auto& kind) { return DatabaseName(kind.param); });

}  // namespace
}  // namespace halhq::schema
