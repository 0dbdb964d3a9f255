// Error reporting to the operator: the System Error window, error boxes, the
// yes/no prompt and the cursor, all through the session's Operator.
#ifndef HALHQ_CORE_SYSTEM_ERROR_H_
#define HALHQ_CORE_SYSTEM_ERROR_H_

#include <string>

#include "core/session.h"

namespace halhq {

// Unit name of the Common data module, the program of its query errors.
inline constexpr const char* kCommonModule = "DataUCMN";

// Shows the System Error window. A code "&N" takes message and suggestions
// from vcErrorMessages row N when there is one. Clears the result slots before
// and ErrorText and ErrorComment after; the message shown stays in
// LastReported.
void ShowSystemError(Session& session, const std::string& code, const std::string& message,
                     const std::string& program, const std::string& routine);

// Reads vcErrorMessages row `number` of the suite into ErrorText and
// ErrorComment; false when there is none. A database error is reported as
// System Error "999999" and thrown on (db::DbError).
bool LoadErrorMessage(Session& session, const std::string& number);

// Shows an error box; its text stays in LastReported.
void ErrorBox(Session& session, const std::string& text);

// True for Yes.
bool AskYesNo(Session& session, const std::string& title, const std::string& message);

// "RESET", "BUSY", "HAND" or "SQL" in any case; any other mode changes nothing.
void SetCursorMode(Session& session, const std::string& mode);

}  // namespace halhq

#endif  // HALHQ_CORE_SYSTEM_ERROR_H_
