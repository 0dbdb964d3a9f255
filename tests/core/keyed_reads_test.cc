// Reads of many keys asked for in one query: each key's query text is then
// answered with exactly the rows the database gives that query itself, in one
// round trip when the rows can be told apart, and with each key's own query
// when they cannot (a key stored in other case or with a trailing blank, keys
// that differ in case alone, a key outside plain ASCII). Run on SQLite, and
// on the test server when HALHQ_TEST_ODBC names one: the collations differ
// and the answers must not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/counting_connection.h"
#include "core/clock.h"
#include "core/db/sqlite/session.h"
#include "core/read_ahead.h"
#include "core/sql_text.h"
#include "support/temp_dir.h"
#include "support/test_databases.h"

namespace halhq::testing {
namespace {

// A stock row: item code, warehouse, quantity.
struct Row {
  const char* code;
  const char* wh;
  const char* qty;
};

// A key asked for: item code and warehouse.
struct Key {
  std::string code;
  std::string wh;
};

struct Case {
  const char* name;
  std::vector<Row> rows;
  std::vector<Key> keys;
  // QueryEach calls the read ahead needs: 1 when the rows are dealt out or
  // the keys go as their own queries at once, 2 when the one query's rows
  // could not be dealt out and the parts' own queries followed.
  long long batches;
};

class KeyedReadsTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (OnTestServer()) {
      conn_ = OpenScratchDatabase();
      conn_->Execute("DROP TABLE IF EXISTS KeyedStock");
      conn_->Execute(
          "CREATE TABLE KeyedStock ([Code] varchar(10), [WH] varchar(10), [Qty] decimal(18,4))");
    } else {
      conn_ = db::sqlite::SqliteConnection::Open(dir_.File("keyed.db"), clock_, /*create=*/true);
      conn_->Execute(
          "CREATE TABLE KeyedStock ([Code] TEXT COLLATE NOCASE, [WH] TEXT COLLATE NOCASE, "
          "[Qty] NUMERIC)");
    }
    for (const Row& row : GetParam().rows) {
      conn_->Execute("INSERT INTO KeyedStock ([Code], [WH], [Qty]) VALUES (" +
                     QuotedStr(row.code) + ", " + QuotedStr(row.wh) + ", " + row.qty + ")");
    }
  }

  // Every field of every row, "NULL" for a NULL, numbers as numbers.
  static std::string Text(const db::ResultSet& rs) {
    std::string text;
    for (size_t row = 0; row < rs.RecordCount(); ++row) {
      for (size_t column = 0; column < rs.Columns().size(); ++column) {
        const int i = static_cast<int>(column);
        text += rs.IsNullAt(row, i) ? "NULL" : FloatToStr(rs.DoubleAt(row, i));
        text += ' ';
      }
      text += ';';
    }
    return text;
  }

  // The keys' quantities by item and warehouse, one row per key (a SUM).
  KeyedReads Sums() const {
    KeyedReads reads;
    reads.columns = {"Qty"};
    reads.aggregate = true;
    for (const Key& key : GetParam().keys) {
      reads.parts.push_back({"SELECT SUM([Qty]) AS Qty FROM KeyedStock WHERE [Code] = " +
                                 QuotedStr(key.code) + " AND [WH] = " + QuotedStr(key.wh),
                             {key.code, key.wh}});
    }
    reads.sql = "SELECT SUM([Qty]) AS Qty, [Code], [WH] FROM KeyedStock WHERE [Code] IN (" +
                InList(reads, 0) + ") AND [WH] IN (" + InList(reads, 1) +
                ") GROUP BY [Code], [WH]";
    return reads;
  }

  // The keys' rows, as many as each has.
  KeyedReads Rows() const {
    KeyedReads reads;
    reads.columns = {"Qty"};
    for (const Key& key : GetParam().keys) {
      reads.parts.push_back({"SELECT [Qty] FROM KeyedStock WHERE [Code] = " +
                                 QuotedStr(key.code) + " AND [WH] = " + QuotedStr(key.wh) +
                                 " ORDER BY [Qty]",
                             {key.code, key.wh}});
    }
    reads.sql = "SELECT [Qty], [Code], [WH] FROM KeyedStock WHERE [Code] IN (" +
                InList(reads, 0) + ") ORDER BY [Qty]";
    return reads;
  }

  // Reads `reads` ahead and checks each part's answer against the part's
  // own query, and the number of QueryEach calls.
  void ExpectSameAnswers(const KeyedReads& reads) {
    bench::CountingConnection counted(*conn_);
    ReadAhead ahead;
    ahead.AddKeyed(reads);
    ahead.Run(counted);
    EXPECT_EQ(counted.queries_batches, GetParam().batches);
    EXPECT_EQ(counted.queries, 0);
    for (const KeyedReads::Part& part : reads.parts) {
      const db::ResultSet* held = ahead.Find(part.sql);
      ASSERT_NE(held, nullptr) << part.sql;
      EXPECT_EQ(Text(*held), Text(conn_->Query(part.sql))) << part.sql;
    }
  }

  TempDir dir_;
  FixedClock clock_{LocalTime{2026, 12, 19, 9, 0, 0}};
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(KeyedReadsTest, EachAggregateKeyGetsWhatItsOwnQueryGives) { ExpectSameAnswers(Sums()); }

TEST_P(KeyedReadsTest, EachKeyGetsTheRowsItsOwnQueryGives) { ExpectSameAnswers(Rows()); }

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyedReadsTest,
    ::testing::Values(
        // Rows of the keys, two rows of one key, and a key without rows.
        Case{"DealtOut",
             {{"A1", "W1", "2"}, {"A1", "W1", "3"}, {"B2", "W1", "5"}},
             {{"A1", "W1"}, {"B2", "W1"}, {"C3", "W1"}},
             1},
        // Rows of an item in a warehouse no key names are passed over.
        Case{"OtherKeysPassedOver",
             {{"A1", "W1", "2"}, {"A1", "W2", "7"}, {"B2", "W2", "5"}},
             {{"A1", "W1"}, {"B2", "W2"}},
             1},
        // A key asked twice is read once and answered for both.
        Case{"SameKeyTwice", {{"A1", "W1", "2"}}, {{"A1", "W1"}, {"A1", "W1"}, {"B2", "W1"}}, 1},
        // Stored in other case: whether the database matches it is its own
        // collation's business, so the keys are read with their own queries.
        Case{"StoredInOtherCase",
             {{"a1", "W1", "2"}, {"B2", "W1", "5"}},
             {{"A1", "W1"}, {"B2", "W1"}},
             2},
        // Stored with a trailing blank, which SQL Server's comparison ignores.
        Case{"StoredWithTrailingBlank",
             {{"A1 ", "W1", "2"}, {"B2", "W1", "5"}},
             {{"A1", "W1"}, {"B2", "W1"}},
             2},
        // Keys that differ in case alone, and a key outside plain ASCII,
        // go as their own queries from the start.
        Case{"KeysDifferingInCase",
             {{"A1", "W1", "2"}, {"a1", "W1", "3"}},
             {{"A1", "W1"}, {"a1", "W1"}},
             1},
        Case{"KeyOutsideAscii",
             {{"CAF\xc3\x89", "W1", "2"}, {"B2", "W1", "5"}},
             {{"CAF\xc3\x89", "W1"}, {"B2", "W1"}},
             1}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace halhq::testing
