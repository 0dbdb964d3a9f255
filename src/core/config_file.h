// The configuration file MSHelp16.cnf: which Common database to use, the
// till company and branch, the service log-in password, and the till and
// device keys the server keeps but does not use.
//
//   [Common]
//   Connector=SQLite        ; "SQLite" = embedded, Host a folder, DBName a file
//   Host=/srv/halcyon
//   DBName=common.db
//   ServicePswd=secret
//   [Alerts]                ; optional: see AlertSettings (environment.h)
//   WebhookURL=http://monitor:8080/halhq
//   [Logs]                  ; optional
//   KeepDays=30             ; days' log files kept; 0: all
//   IdleLines=Y             ; idle stores' lines kept in the file and journal too
//
// Comments are lines of their own starting with ";" or "#"; a value may also
// end in a comment after a blank ("MaxWaitingMinutes=30 ; minutes"), except a
// password (Pswd, ServicePswd), which is taken whole, comment and all.
//
// The file sits at /etc/halcyon/MSHelp16.cnf unless the command line's
// --config or the environment variable HALHQ_CONFIG names another.
#ifndef HALHQ_CORE_CONFIG_FILE_H_
#define HALHQ_CORE_CONFIG_FILE_H_

#include <string>
#include <vector>

#include "core/config_check.h"
#include "core/session.h"

namespace halhq {

inline constexpr const char* kConfigFileName = "MSHelp16.cnf";
inline constexpr const char* kDefaultConfigFile = "/etc/halcyon/MSHelp16.cnf";
inline constexpr const char* kConfigFileVariable = "HALHQ_CONFIG";

// What a reading found, and the keys it read (each with its default).
struct ConfigReading {
  std::vector<ConfigFinding> findings;
  std::vector<IniKey> keys;
};

// `option` (the --config value) when not blank, else `variable` (the value of
// HALHQ_CONFIG, may be null) when not blank, else the fixed place.
std::string ConfigFileLocation(const std::string& option, const char* variable);

// Reads every key of the file at `path` into session.env, each absent key
// taking its default; then CompanyBranch, the till company and branch of the
// context, a server category "ALL" cleared, blank connectors given the
// company connector. Then the file is checked (config_check.h): each
// finding (an unknown key, a refused value, a line that is not a section or
// Key=Value ...) is logged with its line and kept in *reading when given,
// with every key the reader reads. Reading changes nothing outside
// `session`: a [SQLServer] section becomes the process's rule for SQL Server
// connections when the Common database is connected (data_modules.h).
// Returns false, reads nothing and leaves the reason in ErrorText (naming
// --config and HALHQ_CONFIG) when the file's folder or the file is missing
// or the file cannot be read.
bool ReadConfigFile(Session& session, const std::string& path,
                    ConfigReading* reading = nullptr);

}  // namespace halhq

#endif  // HALHQ_CORE_CONFIG_FILE_H_
