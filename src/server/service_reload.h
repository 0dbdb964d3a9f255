// A reload of the running server (systemctl reload, SIGHUP): the
// configuration file and the service list are read again, into a session of
// their own, and take the place of those in use only when both could be
// read. What changed is logged, a password or the webhook's address only as
// "changed":
//
//   Reload: the configuration /etc/halcyon/MSHelp16.cnf and the service list read again
//   Reload: [System] Workers 4 -> 8
//   Reload: [Alerts] WebhookURL changed
//   Reload: store added [store09.db] Quay (01/009)
//   Reload: store removed [store03.db] Harbour (01/003)
//   Reload: done; 8 services, run interval 5 seconds
//   Reload refused: The configuration file /etc/halcyon/MSHelp16.cnf does not exist. ...;
//     the configuration and services in use stay
#ifndef HALHQ_SERVER_SERVICE_RELOAD_H_
#define HALHQ_SERVER_SERVICE_RELOAD_H_

#include <string>
#include <vector>

#include "core/environment.h"
#include "core/server_fields.h"
#include "core/session.h"

namespace halhq {

// Reads `config_file` and then, from the Common database it names, the
// services of fields.sSvrCatCode. When both were read (a file with an error
// finding, config_check.h, counts as not read), session.env takes the
// new configuration, fields the new Stores grid and run interval (each
// store keeps its figures of earlier cycles), and the changes are logged;
// true. Otherwise nothing changes and the log says why; false.
bool ReloadConfiguration(Session& session, ServerFields& fields, const std::string& config_file);

// The lines "[Section] Key old -> new" (or "... changed" for a secret) for
// each setting of the configuration file that differs between `before` and
// `after`, in the file's order.
std::vector<std::string> SettingChanges(const Environment& before, const Environment& after);

// The lines "store added ...", "store removed ...", "store changed ..."
// between two Stores grids; a store is known by company, branch and database.
std::vector<std::string> StoreChanges(const StoresGrid& before, const StoresGrid& after);

}  // namespace halhq

#endif  // HALHQ_SERVER_SERVICE_RELOAD_H_
