// The program with its window: Qt application, command line (after Qt has
// taken its own options), instance lock, main window, event loop.
#ifndef HALHQ_APP_WINDOW_RUNNER_H_
#define HALHQ_APP_WINDOW_RUNNER_H_

namespace halhq::app {

// Returns the exit status (exit_status.h).
int RunWindowProgram(int& argc, char** argv);

}  // namespace halhq::app

#endif  // HALHQ_APP_WINDOW_RUNNER_H_
