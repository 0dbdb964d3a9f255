// The alerts raised and not yet cleared, with the time each condition began,
// and the alert messages decided but not yet delivered, kept in a file
// beside the log files (LOGS/halHQServer-alerts.json) so that a later run of
// the server, a restarted service or the next --once run, sends the
// "cleared" of an alert an earlier run raised, with its "since", and the
// messages the webhook did not take.
//
//   {"raised": {"01/001/store1.db unreachable": "2025-03-02T08:04:09+01:00"},
//    "undelivered": [{"store": "Harbour", "condition": "unreachable", ...}]}
//
// A file of the earlier form {"raised": ["01/001/store1.db unreachable"]}
// is read with blank times.
// A missing file is an empty state. A file that cannot be read or written is
// reported to the caller, which logs it and goes on with what it holds.
#ifndef HALHQ_SERVER_ALERT_STATE_H_
#define HALHQ_SERVER_ALERT_STATE_H_

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/environment.h"

namespace halhq {

// The state file of the program folder of `env` ("" before the folders are known).
std::string AlertStatePath(const Environment& env);

struct AlertState {
  // "CO/BRANCH/database condition" -> when the condition began (ISO 8601).
  std::map<std::string, std::string> raised;
  std::vector<nlohmann::json> undelivered;  // oldest first
};

// Reads the state of `path` into *state. False with *error when the file
// exists but cannot be read or is not a state file (*state is then empty).
bool LoadAlertState(const std::string& path, AlertState* state, std::string* error);

// Writes `state` to `path` (through a temporary file renamed over it, so a
// crash never leaves half a file). False with *error when it cannot.
bool SaveAlertState(const std::string& path, const AlertState& state, std::string* error);

}  // namespace halhq

#endif  // HALHQ_SERVER_ALERT_STATE_H_
