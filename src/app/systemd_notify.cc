#include "app/systemd_notify.h"

#include <systemd/sd-daemon.h>

#include <chrono>

namespace halhq::app {
namespace {

constexpr int64_t kStoppingBeatUsec = 1000 * 1000;

int64_t NowUsec() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A status is one line: systemd shows the text after STATUS= up to the
// message's end, and a line break would start another assignment.
std::string OneLineStatus(std::string status) {
  for (char& c : status) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return "STATUS=" + status;
}

void Notify(const std::string& message) { sd_notify(0, message.c_str()); }

}  // namespace

SystemdNotifier::SystemdNotifier() {
  uint64_t usec = 0;
  if (sd_watchdog_enabled(0, &usec) > 0) watchdog_usec_ = usec;
}

void SystemdNotifier::Ready(const std::string& status) {
  Notify("READY=1\n" + OneLineStatus(status));
}

void SystemdNotifier::Status(const std::string& status) { Notify(OneLineStatus(status)); }

void SystemdNotifier::Reloading() { Notify("RELOADING=1"); }

void SystemdNotifier::Stopping() {
  stopping_ = true;
  last_beat_usec_ = 0;  // the next heartbeat extends the time-out at once
  Notify("STOPPING=1\nSTATUS=Stopping after the documents under way");
}

void SystemdNotifier::Beat() {
  const bool stopping = stopping_;
  if (watchdog_usec_ == 0 && !stopping) return;
  const int64_t every =
      stopping ? kStoppingBeatUsec : static_cast<int64_t>(watchdog_usec_ / 4);
  const int64_t now = NowUsec();
  int64_t last = last_beat_usec_;
  if (last != 0 && now - last < every) return;
  // One thread of several sends it.
  if (!last_beat_usec_.compare_exchange_strong(last, now)) return;
  std::string message = watchdog_usec_ > 0 ? "WATCHDOG=1" : "";
  if (stopping) {
    const uint64_t extension = watchdog_usec_ > 0 ? watchdog_usec_ : kStopExtensionUsec;
    if (!message.empty()) message += "\n";
    message += "EXTEND_TIMEOUT_USEC=" + std::to_string(extension);
  }
  Notify(message);
}

}  // namespace halhq::app
