// The start-up of the server, shared by the Qt window and the headless
// runner: environment, command line, configuration, the Common database, the
// program version check and the service list. Every failure is reported
// through session.ui before the routine returns false.
//
//   ServerFields fields;
//   if (!RunStartUp(session, fields, options)) return;   // the window closes
//   if (AutoStartRequested(fields)) ...press Start...
#ifndef HALHQ_SERVER_STARTUP_H_
#define HALHQ_SERVER_STARTUP_H_

#include <string>

#include "core/server_fields.h"
#include "core/session.h"

namespace halhq {

struct StartOptions {
  std::string program_file;  // full path of the program file
  std::string home_dir;      // program folder; blank: the program file's folder
  std::string config_file;   // the configuration file to read
  std::string category;      // first argument; blank keeps "ALL"
  std::string auto_start;    // second argument; "AUTO" starts the cycle
};

// Compares the program's version with the one recorded in vcVersions for
// this program (inserting a row when there is none) and records this
// version, machine and date. False when the program is older than the
// recorded version (error box) or vcVersions cannot be read (System Error
// "000-03") or written.
bool Check_EXE_Version(Session& session);

// Reads the category and the services of fields.sSvrCatCode into the Stores
// grid, the category line and sInterval (the first service's RunInterval0,
// at least one second). False, after an error box or System Error "000-02",
// when the category is missing, there are no services or a table cannot be
// read.
bool Read_Services(Session& session, ServerFields& fields);

// The whole start-up of the main window. True when the server stands ready
// for Start, with the Common connection closed; false when the window must
// close (the reason was shown).
bool RunStartUp(Session& session, ServerFields& fields, const StartOptions& options);

// True when the second argument was "AUTO" (exact case).
bool AutoStartRequested(const ServerFields& fields);

// The status bar's two panels.
std::string VersionPanelText(const Session& session);
std::string IntervalPanelText(const ServerFields& fields);

}  // namespace halhq

#endif  // HALHQ_SERVER_STARTUP_H_
