/*
 * Runs SQL batches held in the session's memos against one of its connections. Each public
 * executor fills an Executor with its connection, error file and rules, and hands it to Run, which
 * takes the text, executes it and turns a database error into a false result. The error file is
 * shared between threads under one mutex; the memos, ErrorText and connections belong to the
 * session passed in.
 */
#include "core/exec_sql.h"

#include <filesystem>
#include <mutex>

#include "core/log.h"
#include "core/own_file.h"
#include "core/system_error.h"

namespace halhq {
namespace {

enum class Report { kBox, kNone, kTill };

// Callers fill this by position, so a change in the order of the fields must be made in every
// executor too. The connection is borrowed from the session and may be null.
struct Executor {
  db::Connection* connection;
  bool transaction;
  bool clear_error;
  bool check_empty;
  std::string error_file;
  Report report;
};

// The workers of a parallel cycle share the error files.
std::mutex error_file_mutex;

// A file that cannot be written (a symbolic link planted in its place is
// never followed) leaves the error to the message alone.
void SaveErrorFile(const std::string& path, const std::string& text) {
  // Held until the text is written, so two failing workers cannot mix their batches in one file.
  std::lock_guard<std::mutex> lock(error_file_mutex);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string error;
  FileHandle file = OpenOwnFile(path, OwnFileUse::kTruncate, 0644, &error);
  if (file) WriteAll(file.get(), text);
}

bool Run(Session& session, int memo_no, const Executor& ex) {
  if (ex.clear_error) session.ErrorText.clear();
  if (ex.check_empty && session.batch.Empty(memo_no)) return true;
  // The memo is emptied before anything can fail, so from here on a failed batch survives only in
  // this string and the error file.
  std::string text = session.batch.Take(memo_no);
  try {
    // Thrown inside the try so that a missing connection is saved and reported like any other
    // database error.
    if (!ex.connection) throw db::DbError("Not connected to the database");
    if (ex.transaction) ex.connection->Begin();
    ex.connection->Execute(text);
    if (ex.transaction) ex.connection->Commit();
    return true;
  } catch (const db::DbError& e) {
    // Asks the connection instead of ex.transaction: Begin itself may have failed, and without a
    // transaction of its own a batch can still leave one open, which is then rolled back too.
    if (ex.connection && ex.connection->InTransaction()) {
      try {
        ex.connection->Rollback();
      } catch (const db::DbError& rollback_error) {
        // Only logged, so the error reported below stays the one that stopped the batch.
        LogLine(session, std::string("Rollback FAILED: ") + rollback_error.what());
      }
    }
    SaveErrorFile(ex.error_file, text);
    if (ex.report == Report::kBox) {
      ErrorBox(session, std::string("SQL Error\r") + e.what());
      session.ErrorText = e.what();
    }
    if (ex.report == Report::kTill) {
      session.ErrorText =
          std::string("DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: ") + e.what();
    }
    return false;
  }
}

}  // namespace

bool hal_ExecSQL(Session& session, int memo_no) {
  return Run(session, memo_no,
             {session.db.halcyon.get(), true, true, true,
              session.env.ExePath + "SQL/SQLError-Halcyon.TXT", Report::kBox});
}

bool hal_ExecSQL_NoTrans(Session& session, int memo_no) {
  return Run(session, memo_no,
             {session.db.halcyon.get(), false, true, true,
              session.env.ExePath + "SQL/SQLError-Halcyon.TXT", Report::kBox});
}

bool rem_ExecSQL(Session& session, int memo_no) {
  return Run(session, memo_no,
             {session.db.remote.get(), true, true, true,
              session.env.ExePath + "SQL/SQLError-RemoteDB.TXT", Report::kBox});
}

bool cmn_ExecSQL(Session& session) {
  return Run(session, 1,
             {session.db.common.get(), true, false, false,
              session.env.ExePath + "CMNSQLError.TXT", Report::kNone});
}

bool til_ExecSQL(Session& session, int memo_no) {
  session.ErrorText.clear();
  if (session.batch.Empty(memo_no)) return true;
  if (!session.db.till) {
    // Returning before Run is what keeps the batch in its memo; no error file is written on this
    // path.
    session.ErrorText = "DataUTIL.til_ExecSQL - Not connected to the TILL database.";
    return false;
  }
  // ErrorText is cleared and the empty batch answered above, before the
  // connection check, as this executor's rules order them.
  return Run(session, memo_no,
             {session.db.till.get(), true, false, false,
              session.env.SQLPath + "SQLError-TILL.log", Report::kTill});
}

}  // namespace halhq
