// The SQL Server backend, through unixODBC (the FreeTDS driver in
// production). Sessions run with SET XACT_ABORT ON and SET NOCOUNT ON, and a
// batch's every result is read, so an error in any statement fails the whole
// batch and its transaction. A text for SQL Server that holds a NUL byte or
// invalid UTF-8 fails as a data error before anything of it is sent
// (text_check.h); texts go to the SQLite driver as they are.
//
// With the SQLite ODBC driver (used by the tests of this code path) a batch or
// a query text is split into statements and given the SQLite dialect, since
// that driver takes one statement per call.
#ifndef HALHQ_CORE_DB_ODBC_SESSION_H_
#define HALHQ_CORE_DB_ODBC_SESSION_H_

#include <sql.h>

#include <memory>
#include <string>

#include "core/db/connection.h"
#include "core/db/odbc/error.h"

namespace halhq::db::odbc {

// Seconds a connect waits for the server.
inline constexpr int kLoginTimeoutSeconds = 15;
// Seconds a statement or query may run (a lock wait, a half-open link)
// before it fails with a time-out, unless the caller says otherwise.
inline constexpr int kQueryTimeoutSeconds = 60;

class OdbcConnection : public Connection {
 public:
  // Throws DbError with the driver's message when the connect fails, and
  // `refusal_note` after it when the driver gave no reason of its own
  // (ThrowConnectDiagnostics).
  static std::unique_ptr<OdbcConnection> Open(const std::string& connect_string,
                                              int query_timeout_seconds = kQueryTimeoutSeconds,
                                              const std::string& refusal_note = "");
  ~OdbcConnection() override;

  void Begin() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return in_transaction_; }
  void Execute(const std::string& batch) override;
  ResultSet Query(const std::string& sql, const Params& params = {}) override;
  // On SQL Server the queries go as one batch and each result is taken in
  // turn (SQLMoreResults); the SQLite driver runs them one by one.
  std::vector<ResultSet> QueryEach(const std::vector<std::string>& queries) override;
  std::string Backend() const override { return "ODBC"; }

 private:
  OdbcConnection(SQLHENV env, SQLHDBC dbc, int query_timeout_seconds)
      : env_(env), dbc_(dbc), query_timeout_seconds_(query_timeout_seconds) {}

  // A statement or batch of the connection's own (BEGIN, COMMIT ...) or the
  // caller's, checked for a lost link (Checked).
  void ExecuteOne(const std::string& sql);
  // The three ways a text goes to the server, each sent as it is and every
  // result of it read: a batch without results, a query (its first result
  // with columns; ":Name" placeholders bound), several queries in one batch
  // (one result each).
  void RunBatch(const std::string& sql) const;
  ResultSet RunQuery(const std::string& text, const Params& params) const;
  std::vector<ResultSet> RunQueries(const std::vector<std::string>& queries) const;
  // A data error on SQL Server may hide a link the server dropped: FreeTDS
  // reports the first statement on it as a bare "Unknown error" (S1000).
  // A one-line query then tells: when it cannot run either, the error is a
  // lost link. Costs a round trip on failed statements only.
  template <typename Fn>
  auto Checked(Fn fn) -> decltype(fn());
  bool LinkAlive() const;
  std::string RollbackStatement() const;
  OdbcEngine Engine() const { return sqlite_driver_ ? OdbcEngine::kSqlite : OdbcEngine::kSqlServer; }

  SQLHENV env_;
  SQLHDBC dbc_;
  int query_timeout_seconds_;
  bool sqlite_driver_ = false;
  bool in_transaction_ = false;
};

}  // namespace halhq::db::odbc

#endif  // HALHQ_CORE_DB_ODBC_SESSION_H_
