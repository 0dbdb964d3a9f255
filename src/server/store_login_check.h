// Whether the server can log in to a store, outside a cycle: the company
// database is connected and the server user logged in exactly as the cycle
// does, then everything is released. The status tool checks every store so.
//
//   std::string why = CheckStoreLogIn(session, row);
//   // "" or "log-in failed: Password is INVALID" or the connection's message
#ifndef HALHQ_SERVER_STORE_LOGIN_CHECK_H_
#define HALHQ_SERVER_STORE_LOGIN_CHECK_H_

#include <string>

#include "core/server_fields.h"
#include "core/session.h"

namespace halhq {

// "log-in failed: " + the reason on one line ("log-in failed" without one):
// how a store's failed log-in is told in its figures, summary and alerts.
std::string LogInFailure(const std::string& reason);

// Connects the company database of `service` and runs the server's log-in
// (session.env must hold the configuration; the context becomes this
// store's). "" when both succeed; else
// the connection's message or LogInFailure(reason). The log-in opens
// today's accounting period when it is the first day of use, as the next
// cycle would. Boxes go to session.ui.
std::string CheckStoreLogIn(Session& session, const StoreRow& service);

}  // namespace halhq

#endif  // HALHQ_SERVER_STORE_LOGIN_CHECK_H_
