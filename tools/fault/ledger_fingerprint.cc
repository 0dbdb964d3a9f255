/*
 * Reads one store's books into a sorted map of named text figures, compares two such maps, and
 * checks a single store by itself. TakeFingerprint hands the same map to one helper after another,
 * and each words its keys differently so the figures stay apart. FingerprintDifferences relies on
 * the map's key order to walk both sides in step. LedgerProblems builds no map: its queries select
 * just the rows that break a rule. The store is only read, with SELECT statements.
 */
#include "tools/fault/ledger_fingerprint.h"

#include "core/sql_text.h"
#include "schema/schema.h"

namespace halhq::fault {
namespace {

// 4 decimals, and no "-0" for a sum that comes to nothing.
std::string Figure(double value) {
  // Adding doubles in another order can change their last bits; rounding keeps that noise from
  // showing as a difference.
  const double rounded = RoundDigits(4, value);
  return FloatToStr(rounded == 0 ? 0 : rounded);
}

bool IsSummed(schema::ColumnType type) {
  return type == schema::ColumnType::kMoney || type == schema::ColumnType::kQty;
}

void AddTableFigures(db::Connection& store, const schema::Table& table, LedgerFingerprint& out) {
  std::string select = "SELECT COUNT(*) AS [Rows]";
  std::vector<std::string> summed;
  for (const schema::Column& c : table.columns) {
    if (!IsSummed(c.type)) continue;
    // COALESCE(SUM()): an empty table sums to 0 on both engines.
    select += ", COALESCE(SUM([" + c.name + "]), 0) AS [" + c.name + "]";
    summed.push_back(c.name);
  }
  // An aggregate without GROUP BY returns one row even for an empty table, so row 0 can be read
  // unchecked.
  db::ResultSet rs = store.Query(select + " FROM " + table.name);
  out[table.name + " rows"] = rs.AsString(0, "Rows");
  for (const std::string& column : summed) {
    out[table.name + " sum(" + column + ")"] = Figure(rs.AsDouble(0, column));
  }
}

struct Card {
  long long moves = 0;
  double balance = 0;
  double running_total = 0;
};

// Stock in ("D") adds, stock out ("C") takes away.
void AddStockCards(db::Connection& store, LedgerFingerprint& out) {
  db::ResultSet rs = store.Query(
      "SELECT [Branch], [StockCode], [LinkCode], [WH], [DrCr], [Qty] FROM STKTxan "
      "ORDER BY [RecID]");
  std::map<std::string, Card> cards;
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    Card& card = cards["stock card " + rs.AsString(r, "Branch") + "/" +
                       rs.AsString(r, "StockCode") + "/" + rs.AsString(r, "LinkCode") + "/" +
                       rs.AsString(r, "WH")];
    const double qty = rs.AsDouble(r, "Qty");
    card.balance += rs.AsString(r, "DrCr") == "D" ? qty : -qty;
    // Adds the balance after this movement, which makes the total depend on order. In 5, out 2, in
    // 1 gives balances 5, 3, 4 and a total of 12; out 2 first gives -2, 3, 4 and a total of 5,
    // though both end at 4.
    card.running_total += card.balance;
    ++card.moves;
  }
  for (const auto& [name, card] : cards) {
    out[name + " moves"] = IntToStr(card.moves);
    out[name + " balance"] = Figure(card.balance);
    out[name + " sum of running balances"] = Figure(card.running_total);
  }
}

// A document without rows gets no figure at all, so one that a run failed to post appears as
// missing on that side, not as 0.
void AddRowsPerDocument(db::Connection& store, const std::string& table, LedgerFingerprint& out) {
  db::ResultSet rs = store.Query("SELECT [TxTp], [DocNo], COUNT(*) AS [Rows] FROM " + table +
                                 " GROUP BY [TxTp], [DocNo]");
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    out[table + " rows of " + rs.AsString(r, "TxTp") + " " + rs.AsString(r, "DocNo")] =
        rs.AsString(r, "Rows");
  }
}

// Rows by the value of a state column, where a run leaves its mark in text
// only: a voucher paid, a split record closed, a debtor closed.
void AddRowsByState(db::Connection& store, const std::string& table, const std::string& columns,
                    LedgerFingerprint& out) {
  db::ResultSet rs = store.Query("SELECT " + columns + ", COUNT(*) AS [Rows] FROM " + table +
                                 " GROUP BY " + columns);
  for (size_t r = 0; r < rs.RecordCount(); ++r) {
    std::string key = table + " rows of";
    for (const std::string& column : rs.Columns()) {
      // The count stays out of the key, since it is the value; otherwise a changed count would
      // read as two unrelated missing figures.
      if (column != "Rows") key += " " + column + " '" + rs.AsString(r, column) + "'";
    }
    out[key] = rs.AsString(r, "Rows");
  }
}

// The zeros make text order follow RecID order up to seven digits: 0000009 sorts before 0000010,
// while plain "10" would sort before "9".
std::string TriggerName(const db::ResultSet& rs, size_t r) {
  return "trigger " + PadLeft(rs.AsString(r, "RecID"), '0', 7) + " (" + rs.AsString(r, "TxTp") +
         " " + rs.AsString(r, "DocNo") + ")";
}

}  // namespace

LedgerFingerprint TakeFingerprint(db::Connection& store) {
  LedgerFingerprint out;
  for (const schema::Table& table : schema::Tables()) {
    if (table.db == schema::Database::kCompany) AddTableFigures(store, table, out);
  }
  AddStockCards(store, out);
  for (const char* table : {"DEBTxan", "GLGAccTxans", "STKTxan"}) {
    AddRowsPerDocument(store, table, out);
  }
  AddRowsByState(store, "POSVouchers", "[Status], [PaidTxTp]", out);
  AddRowsByState(store, "STKTxanSplit", "[Status]", out);
  AddRowsByState(store, "DEBMaster", "[Status]", out);
  AddRowsByState(store, "SvrTrig", "[TxTp], [SubAccount], [Branch]", out);
  db::ResultSet triggers =
      store.Query("SELECT [RecID], [TxTp], [DocNo], [Status] FROM SvrHQTrig ORDER BY [RecID]");
  for (size_t r = 0; r < triggers.RecordCount(); ++r) {
    out[TriggerName(triggers, r) + " status"] = triggers.AsString(r, "Status");
  }
  return out;
}

std::vector<std::string> FingerprintDifferences(const LedgerFingerprint& expected,
                                                const LedgerFingerprint& found) {
  std::vector<std::string> differences;
  auto e = expected.begin();
  auto f = found.begin();
  while (e != expected.end() || f != found.end()) {
    // The smaller key cannot come later on the other side, so it is missing there. The end tests
    // come first because an end iterator must not be dereferenced. Expected a=1, b=2 against found
    // b=3, c=4 gives "a: 1 / -", "b: 2 / 3", "c: - / 4".
    if (f == found.end() || (e != expected.end() && e->first < f->first)) {
      differences.push_back(e->first + ": " + e->second + " / -");
      ++e;
    } else if (e == expected.end() || f->first < e->first) {
      differences.push_back(f->first + ": - / " + f->second);
      ++f;
    } else {
      if (e->second != f->second) {
        differences.push_back(e->first + ": " + e->second + " / " + f->second);
      }
      ++e;
      ++f;
    }
  }
  return differences;
}

std::vector<std::string> LedgerProblems(db::Connection& store) {
  std::vector<std::string> problems;
  // NULL is tested by name because comparing it with <> or NOT IN yields unknown, which would drop
  // those triggers from the list. POSINF triggers may end in any status.
  db::ResultSet open = store.Query(
      "SELECT [RecID], [TxTp], [DocNo], [Status] FROM SvrHQTrig WHERE ([TxTp] IS NULL OR "
      "[TxTp] <> 'POSINF') AND ([Status] IS NULL OR [Status] NOT IN ('9', '2')) ORDER BY [RecID]");
  for (size_t r = 0; r < open.RecordCount(); ++r) {
    problems.push_back(TriggerName(open, r) + " ends \"" + open.AsString(r, "Status") +
                       "\" instead of \"9\" or \"2\"");
  }
  // Grouping by CO as well keeps rows of different CO values from counting as duplicates, although
  // the message does not show it.
  db::ResultSet twice = store.Query(
      "SELECT [Branch], [TxTp], [DocNo], [Account], COUNT(*) AS [Rows] FROM DEBTxan "
      "GROUP BY [CO], [Branch], [TxTp], [DocNo], [Account] HAVING COUNT(*) > 1");
  for (size_t r = 0; r < twice.RecordCount(); ++r) {
    problems.push_back("DEBTxan holds " + twice.AsString(r, "Rows") + " rows of " +
                       twice.AsString(r, "TxTp") + " " + twice.AsString(r, "DocNo") +
                       " for account " + twice.AsString(r, "Account") + " of branch " +
                       twice.AsString(r, "Branch"));
  }
  return problems;
}

}  // namespace halhq::fault
