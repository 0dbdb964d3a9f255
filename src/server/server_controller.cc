#include "server/server_controller.h"

#include "core/data_modules.h"
#include "core/log.h"

namespace halhq {

ServerController::ServerController(Session& session, CycleSteps steps)
    : session_(session), steps_(std::move(steps)) {}

bool ServerController::StartUp(const StartOptions& options) {
  if (!RunStartUp(session_, fields_, options)) return false;
  // The home folder is known now: the claims of an earlier run of this
  // server that ended early are freed at its first claim on each store.
  own_claims_ = std::make_unique<OwnClaims>(session_.env.ExePath + kOwnClaimsFileName);
  session_.own_claims = own_claims_.get();
  return true;
}

void ServerController::Start() {
  LogLine(session_, "Starting Server....");
  fields_.lStopProcesses = false;
  fields_.sInfinityActive = false;
}

void ServerController::Stop() {
  LogLine(session_, "Stopping Server....");
  fields_.lStopProcesses = true;
}

bool ServerController::MainTimerTimer() {
  if (in_cycle_) return true;
  in_cycle_ = true;
  session_.ui.ProcessEvents();
  Process_Services(session_, fields_, steps_, workers_);
  // A cycle cut short by a stop says nothing new about the stores it left.
  if (!fields_.LastCycle.stopped) alerts_.Review(session_, fields_);
  in_cycle_ = false;
  if (fields_.lStopProcesses) {
    workers_.CloseConnections(session_);
    return false;
  }
  session_.ui.ProcessEvents();
  return true;
}

void ServerController::Close() {
  session_.ui.ProcessEvents();
  workers_.CloseConnections(session_);
  CloseDB_HAL(session_);
  CloseDB_Common(session_);
}

}  // namespace halhq
