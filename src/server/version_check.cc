// Check_EXE_Version: the recorded version of this program in vcVersions.
#include <algorithm>
#include <cctype>

#include "core/databases.h"
#include "core/exec_sql.h"
#include "core/sql_batch.h"
#include "core/sql_text.h"
#include "core/stamps.h"
#include "server/startup.h"
#include "core/system_error.h"

namespace halhq {
namespace {

// A version text read as the integer of its digits: "1.10.05" -> 11005.
// A text that is not dots and digits reads as 0.
long long VersionNumber(const std::string& version) {
  std::string digits;
  for (char c : version) {
    if (c != '.') digits += c;
  }
  // Eighteen digits always fit a long long, so std::stoll below cannot overflow and throw; the
  // empty text is excluded because it would throw too. The unsigned char parameter matters since
  // std::isdigit is undefined for negative values.
  bool numeric = !digits.empty() && digits.size() <= 18 &&
                 std::all_of(digits.begin(), digits.end(),
                             [](unsigned char c) { return std::isdigit(c) != 0; });
  return numeric ? std::stoll(digits) : 0;
}

// The recorded version; "0.0.0" after inserting a row for a program that has
// none. Throws db::DbError when vcVersions cannot be read.
std::string RecordedVersion(Session& session, const std::string& pgm_name) {
  Environment& env = session.env;
  db::ResultSet rs = CommonDb(session).Query(
      "SELECT [Version], [Description] FROM vcVersions WITH (NOLOCK) WHERE [PgmName] = " +
      QuotedStr(pgm_name));
  if (!rs.Empty()) {
    // The recorded description serves as title only when the environment has none; a title already
    // set is kept.
    if (IsBlank(env.ExeTitle)) env.ExeTitle = rs.AsString(0, "Description");
    return rs.AsString(0, "Version");
  }
  AddSQL(session.batch,
         "INSERT INTO vcVersions ( [PgmName], [Description], [Version], [LastUpd], "
         "[LastPCName], [Suite] ) VALUES ( " +
             QuotedStr(pgm_name) + ", " + QuotedStr(env.ExeTitle) + ", " +
             QuotedStr(env.ProgramVersion) + ", '', '', " + QuotedStr(env.Suite) + " )",
         "NEW");
  cmn_ExecSQL(session);
  // Reads as number 0, and VersionNumber never returns less, so a newly recorded program passes
  // the age check.
  return "0.0.0";
}

}  // namespace

// Refuses to go on when this program is older than the recorded version; otherwise records its own
// version, machine and date. Running a newer program therefore raises the bar: after 1.10.05 has
// run, 1.10.04 is refused (11004 < 11005).
bool Check_EXE_Version(Session& session) {
  Environment& env = session.env;
  // "Server.exe" gives "Server"; with no dot, find returns npos and substr keeps the whole name.
  const std::string pgm_name = env.ExeName.substr(0, env.ExeName.find('.'));
  session.ErrorText.clear();
  std::string system_version;
  try {
    system_version = RecordedVersion(session, pgm_name);
  } catch (const db::DbError& e) {
    ShowSystemError(session, "000-03",
                    std::string("SQL Error on Table: vcVersions :-\r") + e.what(), kCommonModule,
                    "Check_EXE_Version");
    return false;
  }
  // Strictly less, so an equal version passes and merely refreshes the row.
  if (VersionNumber(env.ProgramVersion) < VersionNumber(system_version)) {
    ErrorBox(session, "This Program is Older than the System Version.\r\n \r\nSystem Version : " +
                          system_version + "\r\nThis Program : " + env.ProgramVersion);
    return false;
  }
  // Building the statement asks the database for its date, which can throw; the text is then left
  // in ErrorText and no update runs.
  try {
    AddSQL(session.batch,
           "UPDATE vcVersions SET [Version] = " + QuotedStr(env.ProgramVersion) +
               ", [LastPCName] = " + QuotedStr(env.MacID) + ", [Lastupd] = " +
               QuotedStr(ServerDate(session)) + " WHERE [PgmName] = " + QuotedStr(pgm_name),
           "NEW");
  } catch (const db::DbError& e) {
    session.ErrorText = e.what();
    return false;
  }
  return cmn_ExecSQL(session);
}

}  // namespace halhq
