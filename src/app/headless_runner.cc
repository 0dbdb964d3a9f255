#include "app/headless_runner.h"

#include <chrono>
#include <thread>

#include "app/exit_status.h"
#include "app/headless_operator.h"
#include "app/stop_signals.h"
#include "app/systemd_notify.h"
#include "reconcile/daily_reconcile.h"
#include "server/cycle_summary.h"
#include "server/server_controller.h"
#include "server/store_alerts.h"

namespace halhq::app {
namespace {

constexpr int kWaitSliceMs = 100;

class Runner {
 public:
  Runner(std::ostream& out, Clock& clock, CycleSteps steps, bool journal)
      : ui_(clock, out), session_(ui_, clock), controller_(session_, std::move(steps)) {
    if (journal) ui_.SendToJournal();
    ui_.WatchEnvironment(session_.env);
    ui_.SetEventHandler([this] { TakeSignals(); });
    session_.heartbeat = [this] { notifier_.Beat(); };
  }

  int Run(const StartOptions& options, bool once) {
    if (!controller_.StartUp(options)) {
      controller_.Close();
      // A configuration file that could not be read, or a [Monitor] Listen
      // that is not an address, stays so until someone mends it: the service
      // manager is told not to start the server again.
      const bool wrong = session_.env.ConfigFile.empty() || !session_.env.Monitor.Error.empty();
      return wrong ? kExitConfig : kExitStartUpFailed;
    }
    config_file_ = options.config_file;
    notifier_.Ready(ServicesStatus());
    TakeSignals();
    int status = kExitOk;
    if (!stop_requested_) {
      controller_.Start();
      status = once ? RunOnce() : RunUntilStopped();
    }
    controller_.Close();
    return status;
  }

 private:
  // A stop acts at once (the controller ends the run after the cycle); a
  // reload waits until no cycle runs.
  void TakeSignals() {
    if (StopSignals::TakeReload()) reload_requested_ = true;
    if (!StopSignals::Take()) return;
    stop_requested_ = true;
    notifier_.Stopping();
    if (controller_.Running()) controller_.Stop();
  }

  void ReloadIfRequested() {
    if (!reload_requested_ || stop_requested_ || controller_.InCycle()) return;
    reload_requested_ = false;
    notifier_.Reloading();
    controller_.Reload(config_file_);
    notifier_.Ready(ServicesStatus());
  }

  bool Cycle() {
    const auto started = std::chrono::steady_clock::now();
    const bool again = controller_.MainTimerTimer();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    notifier_.Status(CycleStatusLine(controller_.fields(), session_.clock.Now(), spent.count()));
    return again;
  }

  int RunOnce() {
    Cycle();
    ReconcileIfDue();
    // "Every store processed, some triggers failed" (1) apart from a store
    // not processed (2); both give 3.
    const ServerFields& fields = controller_.fields();
    bool failed = false;
    for (const StoreCycle& store : fields.StoreCycles) failed = failed || store.failed > 0;
    return (failed ? kExitTriggersFailed : kExitOk) |
           (fields.LastCycle.AllProcessed() ? kExitOk : kExitServiceNotProcessed);
  }

  int RunUntilStopped() {
    int delay_ms = ServerController::kFirstCycleDelayMs;
    while (Wait(delay_ms) && Cycle()) {
      ReconcileIfDue();
      delay_ms = controller_.NextDelayMs();
    }
    return kExitOk;
  }

  // The daily reconciliation ([Reconcile] At=) between two cycles, and its
  // alerts (sent again after later cycles when the webhook did not take them).
  void ReconcileIfDue() {
    if (stop_requested_) return;
    const StoresGrid& grid = controller_.fields().grdStores;
    const std::vector<StoreRow> services(
        grid.Rows().begin(), grid.Rows().begin() + static_cast<long>(grid.ServiceCount()));
    reconcile_alerts_.Review(session_, daily_reconcile_.RunIfDue(session_, services));
  }

  // False when a stop was requested before the time was up. A reload
  // requested meanwhile is done at once.
  bool Wait(int delay_ms) {
    for (int waited = 0; !stop_requested_; waited += kWaitSliceMs) {
      TakeSignals();
      ReloadIfRequested();
      notifier_.Beat();
      if (waited >= delay_ms || stop_requested_) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
    }
    return !stop_requested_;
  }

  std::string ServicesStatus() const {
    const ServerFields& f = controller_.fields();
    return std::to_string(f.grdStores.ServiceCount()) + " services, run interval " +
           std::to_string(f.sInterval) + " seconds";
  }

  HeadlessOperator ui_;
  Session session_;
  ServerController controller_;
  StopSignals signals_;
  SystemdNotifier notifier_;
  std::string config_file_;
  bool stop_requested_ = false;
  bool reload_requested_ = false;
  reconcile::DailyReconcile daily_reconcile_;
  ReconcileAlerts reconcile_alerts_;
};

}  // namespace

int RunHeadless(const StartOptions& options, bool once, std::ostream& out, Clock& clock,
                CycleSteps steps, bool journal) {
  Runner runner(out, clock, std::move(steps), journal);
  return runner.Run(options, once);
}

}  // namespace halhq::app
