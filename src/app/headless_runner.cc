/*
 * Drives the server controller with a plain loop: start up, run cycles with waits between them,
 * close. Stop signals are polled: the operator's event handler and the sliced wait both take them
 * and set one flag, which the loop and the reconciliation check. The controller is closed after a
 * failed start-up as well as after a normal run.
 */
#include "app/headless_runner.h"

#include <chrono>
#include <thread>

#include "app/exit_status.h"
#include "app/headless_operator.h"
#include "app/stop_signals.h"
#include "reconcile/daily_reconcile.h"
#include "server/server_controller.h"
#include "server/store_alerts.h"

namespace halhq::app {
namespace {

constexpr int kWaitSliceMs = 100;

class Runner {
 public:
  Runner(std::ostream& out, Clock& clock, CycleSteps steps)
      : ui_(clock, out), session_(ui_, clock), controller_(session_, std::move(steps)) {
    ui_.WatchEnvironment(session_.env);
    ui_.SetEventHandler([this] { TakeStopSignal(); });
  }

  int Run(const StartOptions& options, bool once) {
    if (!controller_.StartUp(options)) {
      controller_.Close();
      return kExitStartUpFailed;
    }
    // A signal that came during start-up ends the run here without a cycle, with status kExitOk.
    TakeStopSignal();
    int status = kExitOk;
    if (!stop_requested_) {
      controller_.Start();
      status = once ? RunOnce() : RunUntilStopped();
    }
    controller_.Close();
    return status;
  }

 private:
  void TakeStopSignal() {
    if (!StopSignals::Take()) return;
    // Never reset, so a signal taken in the middle of a cycle still ends the loop after it.
    stop_requested_ = true;
    if (controller_.Running()) controller_.Stop();
  }

  int RunOnce() {
    controller_.MainTimerTimer();
    ReconcileIfDue();
    // The status comes from the cycle alone; the reconciliation's result does not change it.
    return controller_.fields().LastCycle.AllProcessed() ? kExitOk : kExitServiceNotProcessed;
  }

  int RunUntilStopped() {
    int delay_ms = ServerController::kFirstCycleDelayMs;
    // The wait stands first, so the first cycle is delayed too and a stop during any wait prevents
    // the next cycle.
    while (Wait(delay_ms) && controller_.MainTimerTimer()) {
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

  // False when a stop was requested before the time was up.
  bool Wait(int delay_ms) {
    // Counts slices, not measured time: a delay of 250 takes three sleeps, 300 ms in all. A delay
    // of zero does not sleep and only reports the flag.
    for (int waited = 0; waited < delay_ms && !stop_requested_; waited += kWaitSliceMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
      TakeStopSignal();
    }
    return !stop_requested_;
  }

  // The order matters: session_ is built from ui_ and controller_ from session_, and they are
  // destroyed in reverse.
  HeadlessOperator ui_;
  Session session_;
  ServerController controller_;
  StopSignals signals_;
  bool stop_requested_ = false;
  reconcile::DailyReconcile daily_reconcile_;
  ReconcileAlerts reconcile_alerts_;
};

}  // namespace

int RunHeadless(const StartOptions& options, bool once, std::ostream& out, Clock& clock,
                CycleSteps steps) {
  Runner runner(out, clock, std::move(steps));
  return runner.Run(options, once);
}

}  // namespace halhq::app
