#include "core/db/odbc/session.h"

#include <sqlext.h>

#include "core/db/odbc/error.h"
#include "core/db/odbc/text_check.h"
#include "core/db/query_statements.h"
#include "core/db/sql_lexer.h"
#include "core/db/sqlite/dialect.h"
#include "core/sql_text.h"

namespace halhq::db::odbc {
namespace {

// A statement handle freed on scope exit.
class Statement {
 public:
  // A statement that runs longer than `timeout_seconds` (0: no limit) is
  // cancelled and fails with a time-out (HYT00), a transient error.
  Statement(SQLHDBC dbc, int timeout_seconds, OdbcEngine engine) : engine_(engine) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_))) {
      ThrowDiagnostics(SQL_HANDLE_DBC, dbc, "Cannot allocate a statement", engine_);
    }
    SQLSetStmtAttr(handle_, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_seconds)), 0);
  }
  ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, handle_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT get() const { return handle_; }
  [[noreturn]] void Fail(const std::string& context) const {
    ThrowDiagnostics(SQL_HANDLE_STMT, handle_, context, engine_);
  }

 private:
  SQLHSTMT handle_ = SQL_NULL_HSTMT;
  OdbcEngine engine_;
};

// Reads the results after the first one; an error in any of them fails.
void DrainResults(const Statement& stmt) {
  for (;;) {
    SQLRETURN rc = SQLMoreResults(stmt.get());
    if (rc == SQL_NO_DATA) return;
    if (!Ok(rc)) stmt.Fail("Error in a statement of the batch");
  }
}

std::string ReadField(const Statement& stmt, SQLUSMALLINT column, bool* is_null) {
  std::string value;
  char buffer[4096];
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt.get(), column, SQL_C_CHAR, buffer, sizeof(buffer), &indicator);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) stmt.Fail("Cannot read a field");
    if (indicator == SQL_NULL_DATA) {
      *is_null = true;
      return "";
    }
    bool truncated = rc == SQL_SUCCESS_WITH_INFO &&
                     (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof(buffer)));
    value.append(buffer, truncated ? sizeof(buffer) - 1 : static_cast<size_t>(indicator));
    if (!truncated) break;
  }
  *is_null = false;
  return value;
}

// Moves to the next result of the batch that has columns and gives their
// number; 0 when no result is left. `at_result` is false when the statement
// handle does not stand on a result yet (the execution answered "no data",
// or the previous result was read to its end), so the next one is taken
// first; it is false on return. Row counts before a result set are skipped.
SQLSMALLINT NextColumns(const Statement& stmt, bool& at_result) {
  for (;;) {
    if (at_result) {
      SQLSMALLINT count = 0;
      if (!Ok(SQLNumResultCols(stmt.get(), &count))) stmt.Fail("Cannot read the result");
      at_result = false;
      if (count > 0) return count;
    }
    SQLRETURN rc = SQLMoreResults(stmt.get());
    if (rc == SQL_NO_DATA) return 0;
    if (!Ok(rc)) stmt.Fail("Error in a statement of the batch");
    at_result = true;
  }
}

// The result the handle stands on, of `count` columns, read to its end.
ResultSet ReadResult(const Statement& stmt, SQLSMALLINT count) {
  std::vector<std::string> columns;
  for (SQLUSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[256] = {0};
    SQLSMALLINT name_length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(stmt.get(), i, name, sizeof(name), &name_length, &type, &size, &digits,
                   &nullable);
    columns.emplace_back(reinterpret_cast<char*>(name));
  }
  ResultSet result(std::move(columns));
  for (;;) {
    SQLRETURN rc = SQLFetch(stmt.get());
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) stmt.Fail("Cannot fetch a row");
    ResultSet::Row row;
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
      bool is_null = false;
      std::string v = ReadField(stmt, i, &is_null);
      row.emplace_back(is_null ? std::nullopt : std::optional<std::string>(std::move(v)));
    }
    result.AddRow(std::move(row));
  }
  return result;
}

// The first result set of the batch and then every later result, read to
// the end.
ResultSet FetchAll(const Statement& stmt, bool at_result) {
  const SQLSMALLINT count = NextColumns(stmt, at_result);
  if (count == 0) return ResultSet();
  ResultSet result = ReadResult(stmt, count);
  DrainResults(stmt);
  return result;
}

// The column of the marker that goes before each query of a QueryEach batch.
// The driver may leave out a result without rows altogether, so results are
// told apart by the markers, not by their places.
constexpr const char* kResultMarker = "HalhqResultOf";

}  // namespace

std::unique_ptr<OdbcConnection> OdbcConnection::Open(const std::string& connect_string,
                                                     int query_timeout_seconds,
                                                     const std::string& refusal_note) {
  SQLHENV env = SQL_NULL_HENV;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    throw DbError("Cannot allocate the ODBC environment");
  }
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    throw DbError("Cannot allocate an ODBC connection");
  }
  std::unique_ptr<OdbcConnection> conn(new OdbcConnection(env, dbc, query_timeout_seconds));
  // The driver ignores the timeout keys of the string; the attribute holds.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(kLoginTimeoutSeconds)), 0);
  SQLCHAR out[1024];
  SQLSMALLINT out_length = 0;
  SQLRETURN rc = SQLDriverConnect(
      dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect_string.c_str())),
      SQL_NTS, out, sizeof(out), &out_length, SQL_DRIVER_NOPROMPT);
  if (!Ok(rc)) {
    try {
      ThrowConnectDiagnostics(dbc, refusal_note);
    } catch (...) {
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      conn->dbc_ = SQL_NULL_HDBC;
      throw;
    }
  }
  char dbms[64] = {0};
  SQLSMALLINT dbms_length = 0;
  SQLGetInfo(dbc, SQL_DBMS_NAME, dbms, sizeof(dbms), &dbms_length);
  conn->sqlite_driver_ = std::string(dbms).find("SQLite") != std::string::npos;
  if (!conn->sqlite_driver_) conn->ExecuteOne("SET XACT_ABORT ON; SET NOCOUNT ON;");
  return conn;
}

OdbcConnection::~OdbcConnection() {
  if (dbc_ != SQL_NULL_HDBC) {
    if (in_transaction_) {
      try {
        ExecuteOne(RollbackStatement());
      } catch (const DbError&) {
        // Closing the link below ends the transaction on the server anyway.
      }
    }
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

// Transactions are statements of the session, with autocommit left on: with
// XACT_ABORT ON the server rolls a transaction back itself when a statement
// fails, and the driver's own bookkeeping (SQLEndTran, the autocommit
// attribute) then fails and leaves the link without transactions for good.
// A statement asks the server what is open, so every call starts clean.
std::string OdbcConnection::RollbackStatement() const {
  return sqlite_driver_ ? "ROLLBACK TRANSACTION" : "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION";
}

void OdbcConnection::Begin() {
  if (in_transaction_) throw DbError("A transaction is already active");
  // A transaction left open on the server (by a failed rollback, or a batch
  // that began one) is ended first, so this one is never nested inside it.
  ExecuteOne(sqlite_driver_ ? "BEGIN TRANSACTION"
                            : "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION; BEGIN TRANSACTION");
  in_transaction_ = true;
}

void OdbcConnection::Commit() {
  if (!in_transaction_) throw DbError("No transaction is active");
  in_transaction_ = false;
  // With no transaction open (the server rolled it back) the COMMIT fails:
  // the caller learns that nothing was kept.
  ExecuteOne("COMMIT TRANSACTION");
}

void OdbcConnection::Rollback() {
  if (!in_transaction_) throw DbError("No transaction is active");
  in_transaction_ = false;
  ExecuteOne(RollbackStatement());
}

void OdbcConnection::RunBatch(const std::string& sql) const {
  Statement stmt(dbc_, query_timeout_seconds_, Engine());
  SQLRETURN rc =
      SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
  if (!Ok(rc) && rc != SQL_NO_DATA) stmt.Fail("Cannot execute the statement");
  DrainResults(stmt);
}

bool OdbcConnection::LinkAlive() const {
  try {
    RunBatch("SELECT 1");
    return true;
  } catch (const DbError&) {
    return false;
  }
}

template <typename Fn>
auto OdbcConnection::Checked(Fn fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const DbError& e) {
    if (e.fault() != DbFault::kData || sqlite_driver_ || LinkAlive()) throw;
    throw DbError(e.what(), DbFault::kConnectionLost);
  }
}

void OdbcConnection::ExecuteOne(const std::string& sql) {
  Checked([&] { RunBatch(sql); });
}

void OdbcConnection::Execute(const std::string& batch) {
  if (!sqlite_driver_) {
    CheckSqlServerText(batch);
    ExecuteOne(batch);
    return;
  }
  for (const std::string& statement : SplitStatements(batch)) {
    ExecuteOne(sqlite::Adapt(statement, false));
  }
}

ResultSet OdbcConnection::Query(const std::string& sql, const Params& params) {
  if (!sqlite_driver_) {
    CheckSqlServerText(sql);
    for (const auto& [name, value] : params) CheckSqlServerParam(name, value);
    return Checked([&] { return RunQuery(sql, params); });
  }
  return QueryStatements(sql, [&](const std::string& statement) {
    return Checked([&] { return RunQuery(sqlite::Adapt(statement, false), params); });
  });
}

std::vector<ResultSet> OdbcConnection::QueryEach(const std::vector<std::string>& queries) {
  if (sqlite_driver_) return Connection::QueryEach(queries);
  if (queries.empty()) return {};
  for (const std::string& query : queries) CheckSqlServerText(query);
  return Checked([&] { return RunQueries(queries); });
}

ResultSet OdbcConnection::RunQuery(const std::string& text, const Params& params) const {
  // ":Name" placeholders become "?" bound in the order they stand.
  std::vector<const std::string*> values;
  // Without a ':' the text holds no placeholder and goes as it is.
  const bool placeholders = text.find(':') != std::string::npos;
  std::string odbc_sql = placeholders ? "" : text;
  for (const SqlToken& t : Tokenize(placeholders ? std::string_view(text) : "")) {
    if (t.kind != SqlToken::kParam) {
      odbc_sql.append(t.text);
      continue;
    }
    const std::string* value = nullptr;
    for (const auto& [name, v] : params) {
      if (SameText(name, t.text.substr(1))) value = &v;
    }
    if (!value) throw DbError("Parameter " + std::string(t.text) + " not bound");
    values.push_back(value);
    odbc_sql += "?";
  }
  Statement stmt(dbc_, query_timeout_seconds_, Engine());
  std::vector<SQLLEN> lengths(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    lengths[i] = static_cast<SQLLEN>(values[i]->size());
    SQLULEN column_size = values[i]->empty() ? 1 : values[i]->size();
    if (!Ok(SQLBindParameter(stmt.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT,
                             SQL_C_CHAR, SQL_VARCHAR, column_size, 0,
                             const_cast<char*>(values[i]->c_str()), lengths[i], &lengths[i]))) {
      stmt.Fail("Cannot bind a parameter");
    }
  }
  SQLRETURN rc = SQLExecDirect(
      stmt.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(odbc_sql.c_str())), SQL_NTS);
  // "No data" (an UPDATE or DELETE that touched no row) ends only the first
  // statement's result: the batch's later results, and their errors, follow.
  if (!Ok(rc) && rc != SQL_NO_DATA) stmt.Fail("Cannot execute the query");
  return FetchAll(stmt, rc != SQL_NO_DATA);
}

std::vector<ResultSet> OdbcConnection::RunQueries(const std::vector<std::string>& queries) const {
  std::string batch;
  for (size_t i = 0; i < queries.size(); ++i) {
    batch += "SELECT " + std::to_string(i) + " AS [" + kResultMarker + "] ;\n" + queries[i] +
             " ;\n";
  }
  Statement stmt(dbc_, query_timeout_seconds_, Engine());
  SQLRETURN rc = SQLExecDirect(
      stmt.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(batch.c_str())), SQL_NTS);
  if (!Ok(rc) && rc != SQL_NO_DATA) stmt.Fail("Cannot execute the queries");
  // A query without rows may come without its columns, as in Query.
  std::vector<ResultSet> results(queries.size());
  std::vector<bool> answered(queries.size(), false);
  size_t current = queries.size();  // the query whose results come now
  bool at_result = true;
  while (const SQLSMALLINT count = NextColumns(stmt, at_result)) {
    ResultSet result = ReadResult(stmt, count);
    if (count == 1 && result.Columns()[0] == kResultMarker && result.RecordCount() == 1) {
      current = static_cast<size_t>(result.AsInt(0, kResultMarker));
      continue;
    }
    if (current < queries.size() && !answered[current]) {
      results[current] = std::move(result);
      answered[current] = true;
    }
  }
  return results;
}

}  // namespace halhq::db::odbc
