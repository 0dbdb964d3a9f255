// The Start/Stop control of the server and its timer rule, without a timer:
// the shell (Qt window or headless runner) owns the timer and asks the
// controller what to do.
//
//   controller.Start();                       // then arm the timer: kFirstCycleDelayMs
//   on timer:  if (controller.MainTimerTimer()) arm controller.NextDelayMs()
//              else show Start and Close      // a Stop request took effect
//
// Cycles never overlap: a tick that arrives while a cycle runs does nothing.
// The interval counts from the end of one cycle. Stop only sets the flag; the
// cycle running, or the one the armed timer starts next, runs to its end when
// it works its stores one after the other; when workers work them in parallel
// (server/store_workers.h) each ends after the document under way. Once
// stopped, the connections kept between cycles are closed.
#ifndef HALHQ_SERVER_SERVER_CONTROLLER_H_
#define HALHQ_SERVER_SERVER_CONTROLLER_H_

#include <memory>

#include "core/own_claims.h"
#include "core/server_fields.h"
#include "core/session.h"
#include "server/cycle.h"
#include "server/monitor_figures.h"
#include "server/monitor_server.h"
#include "server/startup.h"
#include "server/store_alerts.h"

namespace halhq {

class ServerController {
 public:
  static constexpr int kFirstCycleDelayMs = 100;

  // `session` must outlive the controller.
  explicit ServerController(Session& session, CycleSteps steps = {});
  ~ServerController() { session_.own_claims = nullptr; }
  ServerController(const ServerController&) = delete;
  ServerController& operator=(const ServerController&) = delete;

  // The start-up, then the monitoring endpoint when [Monitor] Listen names
  // an address; false when the server must close (already reported: a
  // Listen that is not an address and port, an address it cannot listen on).
  bool StartUp(const StartOptions& options);
  // True when the command line asked to start at once.
  bool AutoStart() const { return AutoStartRequested(fields_); }

  // "Starting Server....": the server runs from the next timer tick.
  void Start();
  // "Stopping Server....": the flag that ends the run after a cycle.
  void Stop();
  // One processing cycle, then the alerts of its store figures. True when
  // the timer is to be armed again for NextDelayMs(); false when a stop was
  // requested (the server is idle).
  bool MainTimerTimer();

  // Between cycles: the configuration and the service list read again
  // (server/service_reload.h); the connections opened with the old settings
  // are closed. False when the old ones stay.
  bool Reload(const std::string& config_file);

  int NextDelayMs() const { return fields_.sInterval * 1000; }
  bool Running() const { return !fields_.lStopProcesses; }
  bool InCycle() const { return in_cycle_; }

  // Closes the company and Common connections, the workers' included. Not
  // during a cycle: the shell defers a close until the cycle has ended.
  void Close();

  ServerFields& fields() { return fields_; }
  const ServerFields& fields() const { return fields_; }
  Session& session() { return session_; }
  const AlertMonitor& alerts() const { return alerts_; }
  // The port the monitoring endpoint listens on; 0 when it is off.
  int MonitorPort() const { return monitor_server_ ? monitor_server_->Port() : 0; }

 private:
  Session& session_;
  CycleSteps steps_;
  // This process's claim tokens, made by StartUp; the session points at them.
  std::unique_ptr<OwnClaims> own_claims_;
  ServerFields fields_;
  // The workers of the cycles and the connections they keep between them.
  StoreWorkers workers_;
  bool in_cycle_ = false;
  AlertMonitor alerts_;
  // The monitoring endpoint and the figures it serves; null when it is off.
  // The server is declared last: it stops before the figures go.
  std::unique_ptr<MonitorFigures> monitor_figures_;
  std::unique_ptr<MonitorServer> monitor_server_;

  bool StartMonitor();
};

}  // namespace halhq

#endif  // HALHQ_SERVER_SERVER_CONTROLLER_H_
