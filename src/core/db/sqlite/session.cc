#include "core/db/sqlite/session.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <utility>

#include "core/db/query_statements.h"
#include "core/db/sql_lexer.h"
#include "core/db/sqlite/collation.h"
#include "core/db/sqlite/error.h"
#include "core/db/sqlite/dialect.h"
#include "core/db/sqlite/statement_template.h"
#include "core/sql_text.h"

namespace halhq::db::sqlite {
namespace {

// halhq_now(): the session clock as "yyyy-mm-dd hh:mm:ss".
void NowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
  const auto* clock = static_cast<const Clock*>(sqlite3_user_data(ctx));
  LocalTime t = clock->Now();
  std::string text = DateText(t) + " " + TimeText(t);
  for (char& c : text) {
    if (c == '/') c = '-';
  }
  sqlite3_result_text(ctx, text.c_str(), -1, SQLITE_TRANSIENT);
}

// The value of an EXEC argument: a bound parameter, a literal or a number.
std::string ArgValue(const std::string& arg, const Params& params) {
  if (!arg.empty() && arg[0] == ':') {
    for (const auto& [name, value] : params) {
      if (SameText(name, arg.substr(1))) return value;
    }
    throw DbError("Parameter " + arg + " not bound");
  }
  std::string text;
  if (!arg.empty() && arg[0] == '\'') {
    if (!UnquotedStr(arg, &text)) throw DbError("Unterminated text " + arg);
    return text;
  }
  return arg;
}

// Turns off SQLite's memory statistics, once per process, before its first
// connection. With them on, every allocation of every connection takes one
// process-wide mutex, and connections worked by parallel threads queue on it.
// Nothing here reads the statistics. Where SQLite was set up earlier (another
// library of the process opened a database first) the call is refused and
// the statistics stay on: slower, never wrong.
void ConfigureLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// SQLite's own text of a REAL ("%!.15g": 15 significant digits, and a
// decimal point with at least one decimal), made without SQLite's printf for
// zero and for a value of at most four decimals below 1e11, which it writes
// in plain decimals; false for any other value, which SQLite writes itself.
bool RealText(double value, std::string* out) {
  if (value == 0) {
    if (std::signbit(value)) return false;
    *out = "0.0";
    return true;
  }
  if (!FourDecimalsText(value, out)) return false;
  if (out->find('.') == std::string::npos) out->append(".0");
  return true;
}

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path,
                                                         const Clock& clock, bool create,
                                                         int busy_timeout_ms) {
  if (!create && !std::filesystem::exists(path)) {
    throw DbError("Database file not found: " + path);
  }
  ConfigureLibraryOnce();
  sqlite3* db = nullptr;
  // NOMUTEX: a connection is worked by one thread at a time (its kept
  // statements are not guarded either), so SQLite's lock around every call
  // on it would guard nothing.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw DbError("Cannot open database " + path + ": " + msg);
  }
  std::unique_ptr<SqliteConnection> conn(new SqliteConnection(db, clock));
  sqlite3_busy_timeout(db, busy_timeout_ms);
  if (!RegisterServerComparison(db)) {
    throw DbError("Cannot set the text comparison of " + path + ": " + sqlite3_errmsg(db));
  }
  sqlite3_create_function(db, "halhq_now", 0, SQLITE_UTF8, const_cast<Clock*>(&clock),
                          NowFunction, nullptr, nullptr);
  // The first statements read the file: one that is not a database fails
  // here, and SQLite's "file is not a database" says not which file.
  try {
    // FULL: each commit reaches the disk before it returns, so a posted
    // document survives a power cut (NORMAL could lose the last commits).
    conn->ExecuteScript("PRAGMA synchronous = FULL");
    // Verifies the file is a database before anyone relies on it.
    conn->RunSqlite("SELECT count(*) FROM sqlite_master", {});
  } catch (const DbError& e) {
    throw DbError("Cannot open database " + path + ": " + e.what(), e.fault());
  }
  return conn;
}

SqliteConnection::~SqliteConnection() {
  prepared_.Clear();
  if (in_transaction_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
}

// The fault of SQLite's latest error on this connection (sqlite/error.h).
void SqliteConnection::Fail() const {
  throw DbError(sqlite3_errmsg(db_), SqliteFault(sqlite3_extended_errcode(db_)));
}

// A file deleted or replaced (a store restored from a backup) while this
// connection held it open: its statements would go to the old file, which no
// one reads any more. The link counts as lost, so the caller opens the file
// anew. Checked before each unit of work, never inside a transaction.
void SqliteConnection::CheckFileInPlace() const {
  int moved = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
    throw DbError("The database file was moved, replaced or deleted while it was open",
                  DbFault::kConnectionLost);
  }
}

void SqliteConnection::ExecuteScript(const std::string& script) {
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

// BEGIN, COMMIT and the like run on statements kept prepared, so a unit of
// work begins and ends without SQLite parsing them again.
void SqliteConnection::Control(const std::string& sqlite_sql) {
  ResultSet ignored;
  if (!RunKept(sqlite_sql, [&] { return sqlite_sql; }, {}, &ignored)) ExecuteScript(sqlite_sql);
}

// The synchronous level can only change outside a transaction, and a
// PRAGMA that sets it acts when it is prepared: so it is run as a script,
// never kept.
void SqliteConnection::SyncFully() {
  if (!unsynced_) return;
  ExecuteScript("PRAGMA synchronous = FULL");
  unsynced_ = false;
}

bool SqliteConnection::WriteAheadLog() {
  const std::string query = "PRAGMA journal_mode";
  ResultSet mode;
  if (!RunKept(query, [&] { return query; }, {}, &mode)) Fail();
  return !mode.Empty() && mode.StringAt(0, 0) == "wal";
}

void SqliteConnection::StartTransaction() {
  CheckFileInPlace();
  // IMMEDIATE takes the write lock now, so a second process waits here
  // instead of failing when it later upgrades a read lock.
  Control("BEGIN IMMEDIATE");
  in_transaction_ = true;
}

void SqliteConnection::Begin() {
  if (in_transaction_) throw DbError("A transaction is already active");
  SyncFully();
  StartTransaction();
}

// Only the write-ahead log keeps commits in order on the disk: a rollback
// journal that is not synced can leave the file damaged after a power cut.
void SqliteConnection::BeginUnsynced() {
  if (in_transaction_) throw DbError("A transaction is already active");
  if (WriteAheadLog()) {
    if (!unsynced_) ExecuteScript("PRAGMA synchronous = NORMAL");
    unsynced_ = true;
  } else {
    SyncFully();
  }
  StartTransaction();
}

void SqliteConnection::Commit() {
  if (!in_transaction_) throw DbError("No transaction is active");
  Control("COMMIT");
  in_transaction_ = false;
  SyncFully();
}

void SqliteConnection::Rollback() {
  if (!in_transaction_) throw DbError("No transaction is active");
  in_transaction_ = false;
  // SQLite may have rolled it back already.
  if (!sqlite3_get_autocommit(db_)) Control("ROLLBACK");
  SyncFully();
}

void SqliteConnection::Execute(const std::string& batch) {
  if (!in_transaction_) {
    SyncFully();
    CheckFileInPlace();
  }
  for (const std::string& statement : SplitStatements(batch)) RunStatement(statement, {});
}

// SQLite prepares one statement per call, so a text of several is run one
// statement after another: none of them is left out unseen.
ResultSet SqliteConnection::Query(const std::string& sql, const Params& params) {
  if (!in_transaction_) CheckFileInPlace();
  return QueryStatements(sql, [&](const std::string& statement) {
    return RunStatement(statement, params);
  });
}

// One unit of work: the file is checked once for all of them, and outside a
// transaction they run in one read transaction of their own, so they see one
// state of the database and SQLite takes and frees its file locks once, not
// once per query.
std::vector<ResultSet> SqliteConnection::QueryEach(const std::vector<std::string>& queries) {
  const bool own_transaction = !in_transaction_;
  if (own_transaction) {
    CheckFileInPlace();
    Control("BEGIN");
  }
  std::vector<ResultSet> results;
  results.reserve(queries.size());
  try {
    for (const std::string& query : queries) {
      results.push_back(QueryStatements(
          query, [&](const std::string& statement) { return RunStatement(statement, {}); }));
    }
    if (own_transaction) Control("COMMIT");
  } catch (const DbError&) {
    // Never left open: the next unit of work begins a transaction of its own.
    if (own_transaction && !sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    throw;
  }
  return results;
}

ResultSet SqliteConnection::RunStatement(const std::string& statement, const Params& params) {
  IfExists branch;
  if (ParseIfExists(statement, &branch)) {
    const bool found = !RunStatement(branch.condition, params).Empty();
    if (found != branch.negated) return RunStatement(branch.then_statement, params);
    if (!branch.else_statement.empty()) return RunStatement(branch.else_statement, params);
    return ResultSet();
  }
  ExecCall call;
  if (ParseExec(statement, &call)) {
    if (!SameText(call.procedure, "HALCYON_GENERATE_NUMBER")) {
      throw DbError("Could not find stored procedure '" + call.procedure + "'.");
    }
    return GenerateNumber(call.args, params);
  }
  std::string thrown;
  if (ParseThrow(statement, &thrown)) throw DbError(ArgValue(thrown, params));
  // The template is adapted to SQLite once, when it is prepared.
  StatementTemplate t;
  ResultSet result;
  if (params.empty() && MakeTemplate(statement, &t) &&
      RunKept(t.text, [&] { return Adapt(t.text, true); }, t.values, &result)) {
    return result;
  }
  return RunSqlite(Adapt(statement, true), params);
}

bool SqliteConnection::RunKept(const std::string& key,
                               const std::function<std::string()>& sqlite_text,
                               const std::vector<TemplateValue>& values, ResultSet* result) {
  StatementCache::Handle* handle = prepared_.Lookup(key, sqlite_text);
  if (!handle) return false;
  ReleaseOnExit release(prepared_, handle);
  for (size_t i = 0; i < values.size(); ++i) {
    const TemplateValue& v = values[i];
    const int index = static_cast<int>(i) + 1;
    if (v.kind == TemplateValue::kInteger) {
      sqlite3_bind_int64(handle->stmt, index, v.integer);
    } else {
      sqlite3_bind_text(handle->stmt, index, v.text.data(), static_cast<int>(v.text.size()),
                        SQLITE_STATIC);
    }
  }
  *result = Rows(handle->stmt, &handle->columns);
  return true;
}

ResultSet SqliteConnection::RunSqlite(const std::string& sqlite_sql, const Params& params) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sqlite_sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) Fail();
  if (!stmt) return ResultSet();  // a comment and nothing else
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(stmt, sqlite3_finalize);
  for (const auto& [name, value] : params) {
    int index = sqlite3_bind_parameter_index(stmt, (":" + name).c_str());
    if (index > 0) sqlite3_bind_text(stmt, index, value.c_str(), -1, SQLITE_TRANSIENT);
  }
  return Rows(stmt);
}

ResultSet SqliteConnection::Rows(sqlite3_stmt* stmt, KeptColumns* kept) {
  // The columns are taken after the first step: a kept statement whose table
  // changed is prepared again inside it, and a "*" then names the columns
  // the table has now.
  int rc = sqlite3_step(stmt);
  const int count = sqlite3_column_count(stmt);
  const int reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
  std::shared_ptr<const ResultSet::ColumnNames> names;
  if (kept && kept->names && kept->reprepared == reprepared) {
    names = kept->names;
  } else {
    std::vector<std::string> columns;
    columns.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) columns.emplace_back(sqlite3_column_name(stmt, i));
    names = std::make_shared<const ResultSet::ColumnNames>(std::move(columns));
    if (kept) *kept = {names, reprepared};
  }
  ResultSet result(std::move(names));
  std::string real;
  for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
    ResultSet::Row row;
    row.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int type = sqlite3_column_type(stmt, i);
      if (type == SQLITE_NULL) {
        row.emplace_back(std::nullopt);
        continue;
      }
      if (type == SQLITE_INTEGER) {
        // SQLite writes an integer as "%lld", as to_chars does.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits,
                                       static_cast<long long>(sqlite3_column_int64(stmt, i)));
        row.emplace_back(std::in_place, digits, end.ptr);
        continue;
      }
      if (type == SQLITE_FLOAT && RealText(sqlite3_column_double(stmt, i), &real)) {
        row.emplace_back(real);
        continue;
      }
      const auto* text = sqlite3_column_text(stmt, i);
      if (text) {
        row.emplace_back(std::in_place, reinterpret_cast<const char*>(text),
                         static_cast<size_t>(sqlite3_column_bytes(stmt, i)));
      } else {
        row.emplace_back(std::nullopt);
      }
    }
    result.AddRow(std::move(row));
  }
  if (rc != SQLITE_DONE) Fail();
  return result;
}

// The counter of one series (CO, Branch, ModCode, TxTp) is advanced and read
// inside one savepoint, so two processes never get the same number.
ResultSet SqliteConnection::GenerateNumber(const std::vector<std::string>& args,
                                           const Params& params) {
  if (args.size() != 4) {
    throw DbError("Procedure HALCYON_GENERATE_NUMBER expects 4 parameters, " +
                  std::to_string(args.size()) + " given.");
  }
  Params key = {{"CO", ArgValue(args[0], params)},
                {"BRANCH", ArgValue(args[1], params)},
                {"MODCODE", ArgValue(args[2], params)},
                {"TXTP", ArgValue(args[3], params)}};
  const std::string where =
      " WHERE [CO] = :CO AND [Branch] = :BRANCH AND [ModCode] = :MODCODE AND [TxTp] = :TXTP";
  ExecuteScript("SAVEPOINT halhq_number");
  try {
    RunSqlite("UPDATE HalcyonDocNumbers SET [Number] = [Number] + 1" + where, key);
    if (sqlite3_changes(db_) == 0) {
      RunSqlite("INSERT INTO HalcyonDocNumbers ([CO], [Branch], [ModCode], [TxTp], [Number]) "
               "VALUES (:CO, :BRANCH, :MODCODE, :TXTP, 1)",
               key);
    }
    ResultSet r = RunSqlite("SELECT [Number] AS NUMBER FROM HalcyonDocNumbers" + where, key);
    ExecuteScript("RELEASE halhq_number");
    return r;
  } catch (const DbError&) {
    sqlite3_exec(db_, "ROLLBACK TO halhq_number; RELEASE halhq_number", nullptr, nullptr,
                 nullptr);
    throw;
  }
}

}  // namespace halhq::db::sqlite
