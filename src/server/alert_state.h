// The alerts raised and not yet cleared, kept in a file beside the log files
// (LOGS/halHQServer-alerts.json) so that a later run of the server, a
// restarted service or the next --once run, sends the "cleared" of an alert
// an earlier run raised.
//
//   {"raised": ["01/001/store1.db unreachable", "02/001/harbour.db too_many_failed"]}
//
// A missing file is an empty state. A file that cannot be read or written is
// reported to the caller, which logs it and goes on with what it holds.
#ifndef HALHQ_SERVER_ALERT_STATE_H_
#define HALHQ_SERVER_ALERT_STATE_H_

#include <set>
#include <string>

#include "core/environment.h"

namespace halhq {

// The state file of the program folder of `env` ("" before the folders are known).
std::string AlertStatePath(const Environment& env);

// Reads the raised alerts of `path` into *raised. False with *error when the
// file exists but cannot be read or is not a state file (*raised is then empty).
bool LoadAlertState(const std::string& path, std::set<std::string>* raised, std::string* error);

// Writes `raised` to `path` (through a temporary file renamed over it, so a
// crash never leaves half a file). False with *error when it cannot.
bool SaveAlertState(const std::string& path, const std::set<std::string>& raised,
                    std::string* error);

}  // namespace halhq

#endif  // HALHQ_SERVER_ALERT_STATE_H_
