/*
 * Brings the server from a bare session to the point where Start can be pressed. RunStartUp sets
 * fixed values and defaults, lays the command line over them, then goes through configuration,
 * Common database, version check and service list, and stops at the first step that fails. Results
 * are left in the session and in ServerFields, which the small text functions at the end read.
 */
#include "server/startup.h"

#include <clocale>

#include "context/lookups.h"
#include "core/config_file.h"
#include "core/data_modules.h"
#include "core/init_globals.h"
#include "core/log.h"
#include "core/sql_text.h"
#include "core/system_error.h"

namespace halhq {
namespace {

// Every number the program writes or reads as text uses "." as its decimal
// point and dates are formatted by the program itself, whatever the
// machine's regional settings (a window toolkit may have adopted them).
void SetRegionalSettings() { std::setlocale(LC_NUMERIC, "C"); }

// The interval of 5 is a starting value: Read_Services later puts the first service's own interval
// in its place.
void SetFixedValues(Session& session, ServerFields& fields) {
  session.env.Suite = "HALCYON";
  session.ctx.UserCode = "SYSTEM";
  session.env.ModuleCode = "SYS";
  fields.sInterval = 5;
  fields.lStopProcesses = true;
  session.ctx.COFTillNo.clear();
  session.ctx.COFTillName.clear();
}

// A blank argument leaves the field alone, so the defaults must be in place before this runs.
void ReadCommandLine(ServerFields& fields, const StartOptions& options) {
  if (!IsBlank(options.category)) fields.sSvrCatCode = options.category;
  if (!IsBlank(options.auto_start)) fields.sSvrAuto = options.auto_start;
}

// Returns false in every case, so a failing step can reset the cursor and report failure in one
// return statement.
bool Fail(Session& session) {
  SetCursorMode(session, "RESET");
  return false;
}

bool ReadConfiguration(Session& session, const StartOptions& options) {
  if (ReadConfigFile(session, options.config_file)) return true;
  ErrorBox(session, "This machine is not configured for the Halcyon Head Office Server.\r\n" +
                        session.ErrorText);
  return Fail(session);
}

// One line is logged before the attempt and one after it, so a log that ends with the first shows
// the start-up did not get past the connection.
bool ConnectCommon(Session& session) {
  LogLine(session, "Connecting to Halcyon Common");
  if (!ConnectDB_Common(session)) {
    ErrorBox(session, session.ErrorText);
    return Fail(session);
  }
  LogLine(session, "Connecting to Halcyon Common... CONNECTED");
  return true;
}

bool CheckVersion(Session& session) {
  if (Check_EXE_Version(session)) return true;
  ShowSystemError(session, "000-01", "Program Version Error: " + session.ErrorText, "MAIN000",
                  "FormShow");
  return Fail(session);
}

}  // namespace

bool RunStartUp(Session& session, ServerFields& fields, const StartOptions& options) {
  SetRegionalSettings();
  SetFixedValues(session, fields);
  InitGlobals(session, options.program_file, options.home_dir);
  session.env.ServerName = "HQSERVER";
  // These defaults come before ReadCommandLine, which would otherwise have its values overwritten:
  // with "01" as first argument the category ends as "01", with none it stays "ALL".
  fields.sSvrCatCode = "ALL";
  fields.sSvrAuto = "NO";
  ReadCommandLine(fields, options);
  if (!ReadConfiguration(session, options) || !ConnectCommon(session)) return false;
  session.env.ExeTitle = slc_GetEXETitle(session, session.env.ExeName);
  // Both calls work on tables read through Common, so the connection is closed only after them.
  if (!CheckVersion(session) || !Read_Services(session, fields)) return false;
  CloseDB_Common(session);
  LogLine(session, "Press Start to Begin Server");
  return true;
}

bool AutoStartRequested(const ServerFields& fields) { return fields.sSvrAuto == "AUTO"; }

std::string VersionPanelText(const Session& session) {
  return "Version: " + session.env.ProgramVersion;
}

std::string IntervalPanelText(const ServerFields& fields) {
  return "Run Interval: " + IntToStr(fields.sInterval) + " Secs";
}

}  // namespace halhq
