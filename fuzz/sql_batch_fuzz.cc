// The SQLite backend's T-SQL batch against plain SQLite. Each input is
// decoded into up to three batches of the statements the program writes
// (INSERT, UPDATE, DELETE and IF [NOT] EXISTS (SELECT ...) ... ELSE ..., a
// THROW, with quoted and N'...' literals holding quotes, ";", " ;",
// brackets, comments, line breaks and bytes that are not UTF-8, numbers,
// NULL, bracketed and bare names, lock hints, TOP). The generator writes
// each statement twice: as T-SQL, built into one batch with AddSQL and run
// by SqliteConnection::Execute in one transaction, and in SQLite's own
// words, its texts bound as values, run one by one on a plain connection,
// the IF EXISTS decided here. Both must succeed (or fail at the same THROW
// with its message) and leave the same rows, each value of the same type
// and the same to the last bit. The text columns compare as the server's
// (sqlite/collation.h) on both sides.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/sqlite/collation.h"
#include "core/db/sqlite/session.h"
#include "core/sql_batch.h"

namespace {

constexpr const char* kSchema =
    "CREATE TABLE T ([K] TEXT COLLATE NOCASE, [Name] TEXT, [Qty] NUMERIC, [Cnt] INTEGER, "
    "[Amt] REAL, [Doc No] TEXT COLLATE NOCASE, [a;b] TEXT)";

// Every column's type and value, exactly: a REAL by quote() (which SQLite
// writes so that it reads back the same), any other value as hex.
constexpr const char* kRows =
    "SELECT rowid || ':' || "
    "(SELECT group_concat(x, '|') FROM (SELECT typeof(v) || ':' || CASE WHEN typeof(v) = "
    "'real' THEN quote(v) ELSE hex(v) END AS x FROM (SELECT [K] AS v UNION ALL SELECT [Name] "
    "UNION ALL SELECT [Qty] UNION ALL SELECT [Cnt] UNION ALL SELECT [Amt] UNION ALL SELECT "
    "[Doc No] UNION ALL SELECT [a;b]))) AS R FROM T ORDER BY rowid";

struct Column {
  const char* tsql;
  const char* bare;  // the name without brackets, where T-SQL allows it
  const char* sqlite;
  bool number;
};

constexpr Column kColumns[] = {
    {"[K]", "K", "\"K\"", false},        {"[Name]", "Name", "\"Name\"", false},
    {"[Qty]", "Qty", "\"Qty\"", true},   {"[Cnt]", nullptr, "\"Cnt\"", true},
    {"[Amt]", nullptr, "\"Amt\"", true}, {"[Doc No]", nullptr, "\"Doc No\"", false},
    {"[a;b]", nullptr, "\"a;b\"", false}};
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

// Pieces of texts: what could be taken for the end of a statement, of a
// literal or of an IF's branch, and values the columns convert.
// clang-format off
constexpr const char* kFragments[] = {
    "'", "''", ";", " ;", "; ", " ; ", "ELSE", " ELSE ", "IF EXISTS (", "(", ")", "[", "]", "]]",
    "\"", "--", "/*", "*/", "N'", "\n", "\r\n", "\t", " ", "TOP 1", "WITH (NOLOCK)",
    "current_timestamp", ":CO", "?", "12", "-0.5", "1.5", "100.0", "1e5", " 12", "12 ", "0x1F",
    "NULL", "SELECT", "abc", "ABC ", "\xC3\xA9", "\xC3(", "\xFF", "\xE2\x82\xAC", "x"};
// clang-format on
constexpr int kFragmentCount = sizeof kFragments / sizeof kFragments[0];

// One statement, or a part of one, in both forms. The SQLite form's texts
// are "?" with the text in `texts`.
struct Sql {
  std::string tsql, sqlite;
  std::vector<std::string> texts;

  void Both(const std::string& s) {
    tsql += s;
    sqlite += s;
  }
  void Append(const Sql& other) {
    tsql += other.tsql;
    sqlite += other.sqlite;
    texts.insert(texts.end(), other.texts.begin(), other.texts.end());
  }
};

// A statement of the batch as the reference runs it: plain, or
// IF [NOT] EXISTS (condition) then_branch [ELSE else_branch], where the
// THEN branch may be THROW 50001, 'message', 1 (the batch fails with the
// message).
struct Statement {
  std::string tsql;
  Sql plain;
  bool conditional = false;
  bool negated = false;
  Sql condition, then_branch, else_branch;
  bool has_else = false;
  bool then_throws = false;
  std::string message;
};

class Generator {
 public:
  explicit Generator(FuzzedDataProvider& in) : in_(in) {}

  std::vector<Statement> Batch() {
    std::vector<Statement> batch;
    for (int n = in_.ConsumeIntegralInRange(1, 8); n > 0 && in_.remaining_bytes() > 0; --n) {
      batch.push_back(NextStatement());
    }
    return batch;
  }

 private:
  std::string Quoted(const std::string& text) {
    std::string out = in_.ConsumeIntegralInRange(0, 3) == 0 ? "N'" : "'";
    for (char c : text) {
      out += c;
      if (c == '\'') out += '\'';
    }
    return out + "'";
  }

  std::string Text() {
    if (in_.ConsumeIntegralInRange(0, 3) == 0) return in_.ConsumeRandomLengthString(12);
    // Keys repeat, so that IF EXISTS finds rows and an UPDATE meets them.
    static constexpr const char* kKeys[] = {"A", "a", "A ", "b", "B  ", "", "x;y", "O'Brien"};
    if (in_.ConsumeBool()) return kKeys[in_.ConsumeIntegralInRange(0, 7)];
    std::string text;
    for (int n = in_.ConsumeIntegralInRange(0, 4); n > 0; --n) {
      text += kFragments[in_.ConsumeIntegralInRange(0, kFragmentCount - 1)];
    }
    return text;
  }

  // A number as the program writes one: digits, a decimal point, a sign.
  std::string Number() {
    std::string digits = std::to_string(in_.ConsumeIntegral<uint64_t>());
    digits = digits.substr(0, in_.ConsumeIntegralInRange<size_t>(1, digits.size()));
    switch (in_.ConsumeIntegralInRange(0, 3)) {
      case 0: {
        const size_t dot = in_.ConsumeIntegralInRange<size_t>(1, digits.size());
        digits.insert(dot, ".");
        break;
      }
      case 1:
        digits += "." + std::to_string(in_.ConsumeIntegralInRange(0, 9999));
        break;
      default:
        break;
    }
    return in_.ConsumeIntegralInRange(0, 3) == 0 ? "-" + digits : digits;
  }

  Sql Value() {
    Sql v;
    switch (in_.ConsumeIntegralInRange(0, 5)) {
      case 0:
        v.Both("NULL");
        break;
      case 1:
      case 2:
        v.Both(Number());
        break;
      default: {
        const std::string text = Text();
        v.tsql = Quoted(text);
        v.sqlite = "?";
        v.texts.push_back(text);
      }
    }
    return v;
  }

  int PickColumn() { return in_.ConsumeIntegralInRange(0, kColumnCount - 1); }

  Sql Name(int column) {
    const Column& c = kColumns[column];
    Sql name;
    name.tsql = c.bare != nullptr && in_.ConsumeBool() ? c.bare : c.tsql;
    name.sqlite = c.sqlite;
    return name;
  }

  // col = value [AND|OR col <> value ...], sometimes in parentheses.
  Sql Where() {
    Sql where;
    for (int n = in_.ConsumeIntegralInRange(1, 3); n > 0; --n) {
      where.Append(Name(PickColumn()));
      where.Both(in_.ConsumeIntegralInRange(0, 3) == 0 ? " <> " : " = ");
      where.Append(Value());
      if (n > 1) where.Both(in_.ConsumeBool() ? " AND " : " OR ");
    }
    if (in_.ConsumeIntegralInRange(0, 3) == 0) {
      where.tsql = "(" + where.tsql + ")";
      where.sqlite = "(" + where.sqlite + ")";
    }
    return where;
  }

  Sql Insert() {
    Sql s;
    s.Both("INSERT INTO T (");
    bool used[kColumnCount] = {};
    Sql values;
    int count = 0;
    for (int n = in_.ConsumeIntegralInRange(1, kColumnCount); n > 0; --n) {
      const int column = PickColumn();
      if (used[column]) continue;
      used[column] = true;
      if (count++ > 0) {
        s.Both(in_.ConsumeBool() ? ", " : ",");
        values.Both(", ");
      }
      s.Append(Name(column));
      values.Append(Value());
    }
    s.Both(") VALUES (");
    s.Append(values);
    s.Both(")");
    return s;
  }

  Sql Update() {
    Sql s;
    s.Both("UPDATE T");
    if (in_.ConsumeIntegralInRange(0, 3) == 0) s.tsql += " WITH (ROWLOCK)";
    s.Both(" SET ");
    for (int n = in_.ConsumeIntegralInRange(1, 3); n > 0; --n) {
      const int column = PickColumn();
      const Sql name = Name(column);
      s.Append(name);
      s.Both(" = ");
      if (kColumns[column].number && in_.ConsumeBool()) {
        // A running total: Qty = Qty + 2.5
        s.Append(name);
        s.Both(in_.ConsumeBool() ? " + " : " - ");
        s.Both(Number());
      } else {
        s.Append(Value());
      }
      if (n > 1) s.Both(", ");
    }
    if (in_.ConsumeIntegralInRange(0, 4) != 0) {
      s.Both(" WHERE ");
      s.Append(Where());
    }
    return s;
  }

  Sql Delete() {
    Sql s;
    s.Both("DELETE FROM T WHERE ");
    s.Append(Where());
    return s;
  }

  // SELECT [K] | SELECT TOP 1 [K] | SELECT 1 | SELECT * FROM T [WITH (NOLOCK)] WHERE ...
  Sql Exists() {
    Sql s;
    switch (in_.ConsumeIntegralInRange(0, 3)) {
      case 0:
        s.Both("SELECT 1");
        break;
      case 1:
        s.tsql = "SELECT TOP 1 [K]";
        s.sqlite = "SELECT \"K\"";
        break;
      case 2:
        s.Both("SELECT *");
        break;
      default:
        s.tsql = "SELECT [K]";
        s.sqlite = "SELECT \"K\"";
    }
    s.Both(" FROM T");
    if (in_.ConsumeBool()) s.tsql += " WITH (NOLOCK)";
    s.Both(" WHERE ");
    s.Append(Where());
    return s;
  }

  Statement NextStatement() {
    Statement st;
    switch (in_.ConsumeIntegralInRange(0, 4)) {
      case 0:
        st.plain = Update();
        break;
      case 1:
        st.plain = Delete();
        break;
      case 2:
      case 3: {
        st.conditional = true;
        st.negated = in_.ConsumeIntegralInRange(0, 2) == 0;
        st.condition = Exists();
        st.then_throws = in_.ConsumeIntegralInRange(0, 5) == 0;
        if (st.then_throws) {
          st.message = Text();
          st.then_branch.tsql = "THROW 50001, '";
          for (char c : st.message) st.then_branch.tsql += c == '\'' ? "''" : std::string(1, c);
          st.then_branch.tsql += "', 1";
        } else {
          st.then_branch = st.negated ? Insert() : Update();
        }
        st.has_else = in_.ConsumeIntegralInRange(0, 3) != 0;
        if (st.has_else) st.else_branch = st.negated ? Update() : Insert();
        const char* gap = in_.ConsumeBool() ? " " : "\n";
        st.tsql = std::string(st.negated ? "IF NOT EXISTS (" : "IF EXISTS (") + st.condition.tsql +
                  ")" + gap + st.then_branch.tsql;
        if (st.has_else) st.tsql += gap + std::string("ELSE ") + st.else_branch.tsql;
        return st;
      }
      default:
        st.plain = Insert();
    }
    st.tsql = st.plain.tsql;
    return st;
  }

  FuzzedDataProvider& in_;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// A plain SQLite connection to a database of its own in memory.
class Reference {
 public:
  Reference() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        !halhq::db::sqlite::RegisterServerComparison(db_) ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      Fail(std::string("reference database: ") + sqlite3_errmsg(db_));
    }
  }
  ~Reference() { sqlite3_close(db_); }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  void Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
  }

  // Runs the statement; false with the message when SQLite refuses it or
  // the statement throws.
  bool Run(const Statement& st, std::string* error) {
    if (!st.conditional) return Step(st.plain, nullptr, error);
    bool found = false;
    Sql exists;
    exists.Both("SELECT EXISTS (");
    exists.Append(st.condition);
    exists.Both(")");
    if (!Step(exists, &found, error)) return false;
    if (found != st.negated && st.then_throws) {
      // The database's message is a C string: it ends at a NUL.
      *error = "error: " + st.message.substr(0, st.message.find('\0'));
      return false;
    }
    if (found != st.negated) return Step(st.then_branch, nullptr, error);
    return !st.has_else || Step(st.else_branch, nullptr, error);
  }

  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, kRows, -1, &stmt, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db_));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  // One statement, its texts bound; *first (when given) the first column of
  // its first row as a truth value.
  bool Step(const Sql& sql, bool* first, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.sqlite.c_str(), static_cast<int>(sql.sqlite.size()), &stmt,
                           nullptr) != SQLITE_OK) {
      *error = "error: " + std::string(sqlite3_errmsg(db_)) + " in " + sql.sqlite;
      return false;
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
    for (size_t i = 0; i < sql.texts.size(); ++i) {
      sqlite3_bind_text(stmt, static_cast<int>(i) + 1, sql.texts[i].data(),
                        static_cast<int>(sql.texts[i].size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(stmt);
    if (first != nullptr) *first = rc == SQLITE_ROW && sqlite3_column_int(stmt, 0) != 0;
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      *error = "error: " + std::string(sqlite3_errmsg(db_)) + " in " + sql.sqlite;
      return false;
    }
    return true;
  }

  sqlite3* db_ = nullptr;
};

std::string Lines(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) out += "  " + row + "\n";
  return out;
}

// Runs one batch through the reference and the backend and compares what
// they did and the rows they left.
void RunBatch(FuzzedDataProvider& in, Reference& reference,
              halhq::db::sqlite::SqliteConnection& conn) {
  const std::vector<Statement> statements = Generator(in).Batch();

  // The batch as the program builds it: AddSQL's " ;" line by line, or the
  // statements run together after a bare ";".
  halhq::SqlBatch sql_batch;
  std::string joined;
  for (const Statement& st : statements) {
    halhq::AddSQL(sql_batch, st.tsql, "");
    joined += st.tsql + ";";
  }
  const std::string batch = in.ConsumeBool() ? joined : sql_batch.Take(1);

  reference.Exec("BEGIN");
  std::string reference_error;
  for (const Statement& st : statements) {
    if (!reference.Run(st, &reference_error)) break;
  }
  reference.Exec(reference_error.empty() ? "COMMIT" : "ROLLBACK");

  std::string error;
  conn.Begin();
  try {
    conn.Execute(batch);
    conn.Commit();
  } catch (const halhq::db::DbError& e) {
    error = std::string("error: ") + e.what();
    conn.Rollback();
  }
  if (error != reference_error) {
    Fail("the backend " + (error.empty() ? "ran" : "failed (" + error + ")") +
         " where plain SQLite " +
         (reference_error.empty() ? "ran" : "failed (" + reference_error + ")") + " the batch:\n" +
         batch);
  }
  std::vector<std::string> rows;
  const halhq::db::ResultSet rs = conn.Query(kRows);
  for (size_t i = 0; i < rs.RecordCount(); ++i) rows.push_back(rs.StringAt(i, 0));
  const std::vector<std::string> expected = reference.Rows();
  if (rows != expected) {
    Fail("the batch:\n" + batch + "\nleft the rows\n" + Lines(rows) + "where plain SQLite left\n" +
         Lines(expected));
  }
}

}  // namespace

// Up to three batches, each in a transaction of its own, on one connection
// and its kept statements, as the documents of a claim run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  halhq::FixedClock clock(halhq::LocalTime{2025, 3, 1, 9, 30, 0});
  Reference reference;
  try {
    auto conn = halhq::db::sqlite::SqliteConnection::Open(":memory:", clock, /*create=*/true);
    conn->ExecuteScript(kSchema);
    for (int n = in.ConsumeIntegralInRange(1, 3); n > 0 && in.remaining_bytes() > 0; --n) {
      RunBatch(in, reference, *conn);
    }
  } catch (const halhq::db::DbError& e) {
    Fail(std::string("backend: ") + e.what());
  }
  return 0;
}
