/*
 * Drives the server's life: start-up, processing cycles, reload and close. StartUp has to succeed
 * before the first tick, since it prepares the session, the claims and the monitoring figures the
 * cycles use. The flag lStopProcesses carries a stop request into MainTimerTimer, and in_cycle_
 * keeps further ticks and reloads out of a running cycle.
 */
#include "server/server_controller.h"

#include "core/data_modules.h"
#include "core/log.h"
#include "core/system_error.h"
#include "server/service_reload.h"

namespace halhq {

ServerController::ServerController(Session& session, CycleSteps steps)
    : session_(session), steps_(std::move(steps)) {}

bool ServerController::StartUp(const StartOptions& options) {
  if (!RunStartUp(session_, fields_, options)) return false;
  // The home folder is known now: the claims of an earlier run of this
  // server that ended early are freed at its first claim on each store.
  own_claims_ = std::make_unique<OwnClaims>(session_.env.ExePath + kOwnClaimsFileName);
  // The session keeps a bare pointer; the destructor clears it before own_claims_ is freed.
  session_.own_claims = own_claims_.get();
  return StartMonitor();
}

bool ServerController::StartMonitor() {
  const MonitorSettings& m = session_.env.Monitor;
  // No address means the endpoint is off, which counts as success and leaves both pointers null.
  if (m.Listen.empty()) return true;
  if (!m.Error.empty()) {
    ErrorBox(session_, "Configuration file " + session_.env.ConfigFile + ": " + m.Error +
                           "; the server does not start.");
    return false;
  }
  monitor_figures_ = std::make_unique<MonitorFigures>(session_.env.ProgramVersion);
  monitor_server_ = std::make_unique<MonitorServer>(*monitor_figures_, session_.clock,
                                                    session_.env.ExePath, session_.env.ConfigFile);
  std::string error;
  if (!monitor_server_->Start(m.Host, m.Port, &error)) {
    // The server goes first because it holds a reference to the figures.
    monitor_server_.reset();
    monitor_figures_.reset();
    ErrorBox(session_, error + " ([Monitor] Listen=" + m.Listen + "); the server does not start.");
    return false;
  }
  // The page lists the stores, not yet read, until the first cycle.
  const StoresGrid& grid = fields_.grdStores;
  monitor_figures_->BeginCycle(
      {grid.Rows().begin(), grid.Rows().begin() + static_cast<long>(grid.ServiceCount())},
      WorkerCount(session_.env.Workers, static_cast<int>(grid.ServiceCount())), fields_.sInterval,
      session_.env.Alerts);
  // Set only once the endpoint listens, so a failed start leaves the cycles no pointer to freed
  // figures.
  steps_.monitor = monitor_figures_.get();
  LogLine(session_, "Monitoring endpoint: http://" + ListenAddressText(m.Host, monitor_server_->Port()) +
                        "/ (/metrics, /health)");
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
  // Set before ProcessEvents, so that a tick delivered from within it finds the cycle already
  // marked as running.
  in_cycle_ = true;
  session_.ui.ProcessEvents();
  Process_Services(session_, fields_, steps_, workers_);
  // A cycle cut short by a stop says nothing new about the stores it left.
  if (!fields_.LastCycle.stopped) alerts_.Review(session_, fields_);
  in_cycle_ = false;
  // Tested after the cycle, so a stop requested while it ran takes effect here.
  if (fields_.lStopProcesses) {
    workers_.CloseConnections(session_);
    return false;
  }
  session_.ui.ProcessEvents();
  return true;
}

bool ServerController::Reload(const std::string& config_file) {
  // in_cycle_ is tested first, so no reload is tried during a cycle. When the reload fails, the
  // open connections stay, as the old settings do.
  if (in_cycle_ || !ReloadConfiguration(session_, fields_, config_file)) return false;
  workers_.CloseConnections(session_);
  CloseDB_HAL(session_);
  CloseDB_Common(session_);
  return true;
}

void ServerController::Close() {
  session_.ui.ProcessEvents();
  if (monitor_server_) monitor_server_->Stop();
  workers_.CloseConnections(session_);
  CloseDB_HAL(session_);
  CloseDB_Common(session_);
}

}  // namespace halhq
