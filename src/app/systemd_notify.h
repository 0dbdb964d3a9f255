// What the headless server tells systemd through $NOTIFY_SOCKET (a unit of
// Type=notify): READY=1 once started, STATUS= with the last cycle's summary,
// RELOADING=1 and READY=1 around a reload, STOPPING=1, and the heartbeat:
// WATCHDOG=1 (when the unit sets WatchdogSec=) and, while stopping,
// EXTEND_TIMEOUT_USEC=, so a stop that still makes progress is not killed
// and one that hangs is.
//
//   SystemdNotifier notifier;
//   session.heartbeat = [&notifier] { notifier.Beat(); };   // between documents, stores
//   notifier.Ready("8 stores");
//
// Without NOTIFY_SOCKET every call does nothing. Beat() may be called from
// any thread and sends at most one message per quarter of the watchdog
// interval (or per second while stopping).
#ifndef HALHQ_APP_SYSTEMD_NOTIFY_H_
#define HALHQ_APP_SYSTEMD_NOTIFY_H_

#include <atomic>
#include <cstdint>
#include <string>

namespace halhq::app {

class SystemdNotifier {
 public:
  // How long a stop may go without a heartbeat before systemd may kill the
  // server, when no watchdog interval is set.
  static constexpr uint64_t kStopExtensionUsec = 300ull * 1000 * 1000;

  // Reads the watchdog interval (WATCHDOG_USEC, for this process).
  SystemdNotifier();
  SystemdNotifier(const SystemdNotifier&) = delete;
  SystemdNotifier& operator=(const SystemdNotifier&) = delete;

  void Ready(const std::string& status);
  void Status(const std::string& status);
  void Reloading();
  // From now on every heartbeat also extends the stop time-out.
  void Stopping();
  // The server makes progress.
  void Beat();

  // 0 when the unit sets no watchdog.
  uint64_t WatchdogUsec() const { return watchdog_usec_; }

 private:
  uint64_t watchdog_usec_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> last_beat_usec_{0};
};

}  // namespace halhq::app

#endif  // HALHQ_APP_SYSTEMD_NOTIFY_H_
