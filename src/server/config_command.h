// halHQServer --check-config: reads the configuration file as the server
// does and tells every finding of the check (core/config_check.h), then a
// count, on `out`:
//
//   Configuration /etc/halcyon/MSHelp16.cnf
//     warning: line 14: [Alerts] MaxWaitingMinute is not a known key; did you mean
//     MaxWaitingMinutes? It is not read
//   0 errors, 1 warning
//
// Returns the exit status: exit_status::kOk without errors (warnings do not
// count), kConfig when the file cannot be read or holds an error.
#ifndef HALHQ_SERVER_CONFIG_COMMAND_H_
#define HALHQ_SERVER_CONFIG_COMMAND_H_

#include <iosfwd>
#include <string>

namespace halhq {

int CheckConfigCommand(const std::string& path, std::ostream& out);

}  // namespace halhq

#endif  // HALHQ_SERVER_CONFIG_COMMAND_H_
