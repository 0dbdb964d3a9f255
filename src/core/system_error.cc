/*
 * Turns failures and prompts into calls on session.ui, adding what the session holds about the
 * error. ShowSystemError and LoadErrorMessage call each other: the first asks the second for the
 * stored text of an "&" code, and the second reports its own query failure through the first under
 * a plain code, which ends the recursion after one level. ErrorText and ErrorComment carry the
 * stored texts between them and are emptied once the window has been shown.
 */
#include "core/system_error.h"

#include "core/databases.h"
#include "core/sql_text.h"

namespace halhq {

void ShowSystemError(Session& session, const std::string& code, const std::string& message,
                     const std::string& program, const std::string& routine) {
  ClearResults(session.results);
  std::string shown = message;
  if (!code.empty() && code[0] == '&') {
    try {
      // Code "&12" looks up row "12"; without such a row the caller's message stays, but
      // ErrorComment is then empty.
      if (LoadErrorMessage(session, code.substr(1))) shown = session.ErrorText;
    } catch (const db::DbError&) {
      // Already reported by LoadErrorMessage; the caller's message stands.
    }
  }
  SystemErrorReport report;
  report.ErrorNo = code;
  report.Message = "\n" + shown;
  report.Comment = "\n" + session.ErrorComment;
  report.Routine = routine;
  report.PrgName = program;
  report.Version = session.env.ProgramVersion;
  // A log message goes into one report only, so the nested report of a failed lookup takes it and
  // the caller's report goes without.
  if (!IsBlank(session.ErrorLogMsg)) {
    report.LogMsg = session.ErrorLogMsg;
    session.ErrorLogMsg.clear();
  }
  if (IsBlank(session.ErrorComment)) {
    report.ShowComments = false;
    report.Height = 320;
  }
  session.LastReported = shown;
  session.ui.ShowSystemError(report);
  session.ErrorText.clear();
  session.ErrorComment.clear();
  session.ui.ProcessEvents();
}

bool LoadErrorMessage(Session& session, const std::string& number) {
  // Cleared before the query, so a miss cannot leave the texts of an earlier error behind.
  session.ErrorText.clear();
  session.ErrorComment.clear();
  try {
    db::ResultSet rs = CommonDb(session).Query(
        "SELECT [ErrorNo], [Message], [Comment] FROM vcErrorMessages WITH (NOLOCK) WHERE "
        "[Suite] = " +
        QuotedStr(session.env.Suite) + " AND [ErrorNo] = " + QuotedStr(number));
    if (rs.Empty()) return false;
    session.ErrorText = rs.AsString(0, "Message");
    session.ErrorComment = rs.AsString(0, "Comment");
    return true;
  } catch (const db::DbError& e) {
    ShowSystemError(session, "999999",
                    std::string("SQL Error on Table: vcErrorMessages :-\r") + e.what(),
                    kCommonModule, "");
    throw;
  }
}

void ErrorBox(Session& session, const std::string& text) {
  session.LastReported = text;
  session.ui.ErrorBox(text);
}

bool AskYesNo(Session& session, const std::string& title, const std::string& message) {
  bool yes = session.ui.AskYesNo(title, "\n" + message);
  session.ui.ProcessEvents();
  return yes;
}

void SetCursorMode(Session& session, const std::string& mode) {
  std::string m = UpperCase(mode);
  if (m == "RESET") session.ui.SetCursor(CursorMode::kDefault);
  if (m == "BUSY") session.ui.SetCursor(CursorMode::kBusy);
  if (m == "HAND") session.ui.SetCursor(CursorMode::kHand);
  if (m == "SQL") session.ui.SetCursor(CursorMode::kSql);
  session.ui.ProcessEvents();
}

}  // namespace halhq
