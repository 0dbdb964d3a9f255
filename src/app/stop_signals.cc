/*
 * Lets a signal handler leave a note in one process-wide flag, which normal code picks up through
 * Take.
 */
#include "app/stop_signals.h"

#include <csignal>

namespace halhq::app {
namespace {

volatile std::sig_atomic_t g_stop_signalled = 0;

void NoteStop(int) { g_stop_signalled = 1; }

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so an old note is dropped and a new signal is not lost.
  g_stop_signalled = 0;
  struct sigaction action = {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGTERM, &action, &old_term_);
  sigaction(SIGINT, &action, &old_int_);
}

StopSignals::~StopSignals() {
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGINT, &old_int_, nullptr);
}

bool StopSignals::Take() {
  if (g_stop_signalled == 0) return false;
  g_stop_signalled = 0;
  return true;
}

}  // namespace halhq::app
