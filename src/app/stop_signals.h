// SIGTERM and SIGINT as a Stop request of the headless server. The handler
// only notes the signal; the runner takes it at its next look. A second
// signal of the same kind ends the program at once (the default action).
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

  // True once for each noted signal.
  static bool Take();

 private:
  struct sigaction old_term_ = {};
  struct sigaction old_int_ = {};
};

}  // namespace halhq::app

#endif  // HALHQ_APP_STOP_SIGNALS_H_
