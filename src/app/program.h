// The program start: command line, single instance, then the window or the
// headless runner.
#ifndef HALHQ_APP_PROGRAM_H_
#define HALHQ_APP_PROGRAM_H_

namespace halhq::app {

// Returns the process's exit status (exit_status.h).
int RunProgram(int argc, char** argv);

}  // namespace halhq::app

#endif  // HALHQ_APP_PROGRAM_H_
