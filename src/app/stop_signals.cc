/*
 * Turns signals into flags that the server polls. The handlers just store 1 into a sig_atomic_t,
 * which is safe inside a signal handler; Take and TakeReload read and clear the flags.
 */
#include "app/stop_signals.h"

#include <csignal>

namespace halhq::app {
namespace {

volatile std::sig_atomic_t g_stop_signalled = 0;
volatile std::sig_atomic_t g_reload_signalled = 0;

void NoteStop(int) { g_stop_signalled = 1; }
void NoteReload(int) { g_reload_signalled = 1; }

void Install(int signal, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, old);
}

bool TakeNoted(volatile std::sig_atomic_t& noted) {
  if (noted == 0) return false;
  noted = 0;
  return true;
}

}  // namespace

StopSignals::StopSignals() {
  // Cleared before the handlers go in, so a signal that arrives right after Install is not wiped
  // out.
  g_stop_signalled = 0;
  g_reload_signalled = 0;
  // The reset is per signal: SIGTERM followed by SIGINT is noted twice.
  Install(SIGTERM, NoteStop, SA_RESETHAND, &old_term_);
  Install(SIGINT, NoteStop, SA_RESETHAND, &old_int_);
  Install(SIGHUP, NoteReload, SA_RESTART, &old_hup_);
}

StopSignals::~StopSignals() {
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGHUP, &old_hup_, nullptr);
}

bool StopSignals::Take() { return TakeNoted(g_stop_signalled); }

bool StopSignals::TakeReload() { return TakeNoted(g_reload_signalled); }

}  // namespace halhq::app
