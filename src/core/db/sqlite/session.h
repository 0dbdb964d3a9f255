// The embedded SQLite backend. It runs the program's T-SQL through the
// dialect changes of sqlite/dialect.h, evaluates IF EXISTS ... ELSE ...
// itself, runs every statement of a query text (the result is the first one
// with columns, as on SQL Server), answers current_timestamp from the session
// clock and runs the numbering procedure HALCYON_GENERATE_NUMBER on the
// counter table HalcyonDocNumbers. Text columns compare as in SQL Server's
// default collation, case and trailing blanks ignored (sqlite/collation.h:
// the files declare NOCASE, which these connections replace).
//
// Opening a file that does not exist fails like an unreachable server unless
// `create` is set (the database tool's create command). Several processes may
// work one file: a busy database is waited for (kBusyTimeoutMs unless the
// caller says otherwise), not failed at once; past the wait the error is a
// transient one (DbFault). Every connection runs with synchronous = FULL, so a commit is on disk
// when Commit() returns.
//
// Statements that differ only in their values share one prepared statement
// (sqlite/statement_template.h, sqlite/statement_cache.h): the lines of a
// document, and the next document's, are parsed once.
#ifndef HALHQ_CORE_DB_SQLITE_SESSION_H_
#define HALHQ_CORE_DB_SQLITE_SESSION_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/db/connection.h"
#include "core/db/sqlite/statement_cache.h"
#include "core/db/sqlite/statement_template.h"

struct sqlite3;
struct sqlite3_stmt;

namespace halhq::db::sqlite {

// Milliseconds a statement waits for another process's lock.
inline constexpr int kBusyTimeoutMs = 60000;

class SqliteConnection : public Connection {
 public:
  // Throws DbError when the file cannot be opened. `clock` must outlive the
  // connection.
  static std::unique_ptr<SqliteConnection> Open(const std::string& path, const Clock& clock,
                                                bool create = false,
                                                int busy_timeout_ms = kBusyTimeoutMs);
  ~SqliteConnection() override;

  void Begin() override;
  // In write-ahead-log mode the commit is made with synchronous = NORMAL: its
  // frames reach the disk with the next synchronous commit (or checkpoint),
  // which syncs the whole log. In any other journal mode, as Begin.
  void BeginUnsynced() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return in_transaction_; }
  void Execute(const std::string& batch) override;
  // Runs plain SQLite statements as they are, with no T-SQL adaptation and
  // no statement split (a trigger body holds ";"); for the schema and the
  // connection's own PRAGMAs and savepoints. Throws DbError with SQLite's
  // message.
  void ExecuteScript(const std::string& script);
  ResultSet Query(const std::string& sql, const Params& params = {}) override;
  std::vector<ResultSet> QueryEach(const std::vector<std::string>& queries) override;
  std::string Backend() const override { return "SQLite"; }

 private:
  SqliteConnection(sqlite3* db, const Clock& clock)
      : db_(db), clock_(clock), prepared_(db, kPreparedStatements) {}

  // Statements kept prepared per connection: a document's kinds of
  // statement and the reads around it, with room to spare.
  static constexpr size_t kPreparedStatements = 128;

  // Every way a statement runs goes through these three:
  // One T-SQL statement (IF EXISTS, EXEC and THROW evaluated here), as a
  // template on a kept statement when it makes one, else adapted as it is.
  ResultSet RunStatement(const std::string& statement, const Params& params);
  // The kept statement of `key` (prepared from `sqlite_text()` when it is
  // new) with `values` bound; false when SQLite refuses the text, and the
  // caller runs the statement another way.
  bool RunKept(const std::string& key, const std::function<std::string()>& sqlite_text,
               const std::vector<TemplateValue>& values, ResultSet* result);
  // One SQLite statement prepared for this run, ":Name" parameters bound.
  ResultSet RunSqlite(const std::string& sqlite_sql, const Params& params);

  // The rows of a prepared statement with its values bound. `kept`, when
  // given, holds the column names of the statement's last result: they are
  // used while the statement has not been prepared again (after a change of
  // its table), and replaced when it has.
  ResultSet Rows(sqlite3_stmt* stmt, KeptColumns* kept = nullptr);
  ResultSet GenerateNumber(const std::vector<std::string>& args, const Params& params);
  // BEGIN, COMMIT and the like, on kept statements.
  void Control(const std::string& sqlite_sql);
  [[noreturn]] void Fail() const;
  void CheckFileInPlace() const;
  // Begins the transaction, the file checked.
  void StartTransaction();
  // Sets synchronous = FULL again after a transaction begun unsynced.
  void SyncFully();
  // True when the file's journal is the write-ahead log.
  bool WriteAheadLog();

  sqlite3* db_;
  const Clock& clock_;
  StatementCache prepared_;
  bool in_transaction_ = false;
  // The open transaction was begun unsynced: FULL is set again at its end.
  bool unsynced_ = false;
};

}  // namespace halhq::db::sqlite

#endif  // HALHQ_CORE_DB_SQLITE_SESSION_H_
