// The start-up initialiser of the environment: where the program lives and
// writes its files, which machine it runs on and which version it is.
//
//   InitGlobals(session, ProgramFilePath(), "");  // ExePath = the program's folder
//   InitGlobals(session, ProgramFilePath(), "/var/lib/halhq");  // --home
#ifndef HALHQ_CORE_INIT_GLOBALS_H_
#define HALHQ_CORE_INIT_GLOBALS_H_

#include <string>

#include "core/session.h"

namespace halhq {

// The connector of every database until the configuration file sets one.
inline constexpr const char* kDefaultConnector = "SQLOLEDB.1";

// The full path of the running program file; "" when it cannot be read.
std::string ProgramFilePath();

// The machine's host name cut to its first 20 characters; "" when it cannot
// be read.
std::string ComputerName();

// The build's version as major.minor.release, minor and release padded to
// two digits: 1.2.3 gives "1.02.03".
std::string ProgramVersionText();

// The program folder with a trailing "/": `home_dir` (made absolute) when not
// blank, else the folder of `program_file`.
std::string ProgramFolder(const std::string& program_file, const std::string& home_dir);

// ExeName is the program's file name in the form the program tables
// (vcVersions, vcMainMenu) expect, "halHQServer.exe": they name a program by
// the part before the first ".", so ".exe" is added to a name without one.
//
// Sets ExePath (the folder of `program_file`, or `home_dir` when not blank;
// with a trailing "/"), ExeName, MacID, ProgramVersion, the connectors, the
// TEMP, SQL, LOGS and PDF paths; empties the SQL batch, the parameter and VAT
// lists and the result slots; creates the folders TEMP, SQL, LOGS, PDF,
// Upgrades and Session below ExePath where missing. A folder that cannot be
// created is passed over.
void InitGlobals(Session& session, const std::string& program_file, const std::string& home_dir);

}  // namespace halhq

#endif  // HALHQ_CORE_INIT_GLOBALS_H_
