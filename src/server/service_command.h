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
//
// The store database's password is read from the environment variable
// HALHQ_STORE_PASSWORD or asked for; it is never taken from the command line
// and never printed (list-services shows "set" or "none"). set-server-user
// writes the configuration's service password ([Common] ServicePswd).
//
// Exit status: 0 done; 1 refused or failed (the reason on standard error);
// 2 bad usage; 3 the configuration or the Common database could not be read.
#ifndef HALHQ_SERVER_SERVICE_COMMAND_H_
#define HALHQ_SERVER_SERVICE_COMMAND_H_

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/clock.h"

namespace halhq {

inline constexpr const char* kStorePasswordVariable = "HALHQ_STORE_PASSWORD";

// Asks for a secret with `prompt`; false when none could be read.
using SecretReader = std::function<bool(const std::string& prompt, std::string* secret)>;

// True when `command` is one of the service commands.
bool IsServiceCommand(const std::string& command);

// The usage lines of the service commands.
const char* ServiceCommandUsage();

// Runs `args` (the command first). `config_variable` is HALHQ_CONFIG's value,
// `password_variable` HALHQ_STORE_PASSWORD's (either may be null);
// `read_secret` asks for the password when that is not set.
int RunServiceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      Clock& clock, const char* config_variable, const char* password_variable,
                      const SecretReader& read_secret);

}  // namespace halhq

#endif  // HALHQ_SERVER_SERVICE_COMMAND_H_
