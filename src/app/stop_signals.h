// SIGTERM and SIGINT as a Stop request of the headless server, SIGHUP as a
// reload request (systemctl reload). The handlers only note the signal; the
// runner takes it at its next look. A second SIGTERM or SIGINT ends the
// program at once (the default action); SIGHUP may come any number of times.
#ifndef HALHQ_APP_STOP_SIGNALS_H_
#define HALHQ_APP_STOP_SIGNALS_H_

#include <signal.h>

namespace halhq::app {

class StopSignals {
 public:
  // Installs the handlers; the destructor restores the earlier ones.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // True once for each noted stop signal.
  static bool Take();
  // True once for each noted SIGHUP (several before a look count once).
  static bool TakeReload();

 private:
  struct sigaction old_term_ = {};
  struct sigaction old_int_ = {};
  struct sigaction old_hup_ = {};
};

}  // namespace halhq::app

#endif  // HALHQ_APP_STOP_SIGNALS_H_
