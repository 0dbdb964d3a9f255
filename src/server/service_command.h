// The service commands of halhq-db: the stores a server works, kept in the
// Common database named by the configuration file, and the server's user in
// a store database.
//
//   halhq-db add-service --company CO --branch BR --name NAME --connector C
//            --host HOST --database DB [--user USER] [--interval SECONDS]
//            [--category CODE] [--category-description TEXT] [--config FILE]
//   halhq-db list-services [--category CODE] [--config FILE]
//   halhq-db remove-service --company CO --branch BR [--category CODE] [--config FILE]
//   halhq-db set-server-user STORE [--category CODE] [--config FILE]
//   halhq-db check-store STORE|--all [--category CODE] [--config FILE]
//   halhq-db COMMAND --help
//
// add-service also takes the store's source database of debtor master
// changes (--remote-connector, --remote-host, --remote-database,
// --remote-user) and --dry-run; it refuses a store database that does not
// open and a second service of the same company and branch, store name or
// database. The store database's password is read from the environment
// variable HALHQ_STORE_PASSWORD (the source's from HALHQ_REMOTE_PASSWORD) or
// asked for; it is never taken from the command line and never printed
// (list-services shows "set" or "none"). set-server-user writes the
// configuration's service password ([Common] ServicePswd). check-store
// names what a store lacks for posting (store_check.h).
//
// Exit status (core/exit_status.h): 0 done; 1 refused, failed or (check-store)
// a piece missing; 2 a store cannot be reached; 64 bad usage; 69 the Common
// database cannot be read; 78 the configuration cannot be read.
#ifndef HALHQ_SERVER_SERVICE_COMMAND_H_
#define HALHQ_SERVER_SERVICE_COMMAND_H_

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/clock.h"

namespace halhq {

inline constexpr const char* kStorePasswordVariable = "HALHQ_STORE_PASSWORD";
inline constexpr const char* kRemotePasswordVariable = "HALHQ_REMOTE_PASSWORD";

// Asks for a secret with `prompt`; false when none could be read.
using SecretReader = std::function<bool(const std::string& prompt, std::string* secret)>;

// True when `command` is one of the service commands.
bool IsServiceCommand(const std::string& command);

// The usage lines of the service commands.
std::string ServiceCommandUsage();

// Runs `args` (the command first). `config_variable` is HALHQ_CONFIG's value,
// `password_variable` HALHQ_STORE_PASSWORD's, `remote_password_variable`
// HALHQ_REMOTE_PASSWORD's (each may be null); `read_secret` asks for a
// password that is not set.
int RunServiceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      Clock& clock, const char* config_variable, const char* password_variable,
                      const SecretReader& read_secret,
                      const char* remote_password_variable = nullptr);

}  // namespace halhq

#endif  // HALHQ_SERVER_SERVICE_COMMAND_H_
