// A command line run through the shell as an operator runs it, for tests of
// the programs themselves: its exit status and what it wrote.
//
//   ShellRun run = RunShell(program + " --once --config '" + config + "'");
//   EXPECT_EQ(run.status, 0) << run.out;
#ifndef HALHQ_TESTS_SUPPORT_SHELL_RUN_H_
#define HALHQ_TESTS_SUPPORT_SHELL_RUN_H_

#include <string>

namespace halhq::testing {

struct ShellRun {
  int status = -1;  // the exit status; -1 when a signal ended it or it could not run
  std::string out;  // standard output and standard error, as they came
};

// Where the command's standard error goes: into `out` with the output, or
// nowhere (for a test that reads a program's output alone).
enum class StdErr { kWithOutput, kDropped };

ShellRun RunShell(const std::string& command, StdErr err = StdErr::kWithOutput);

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_SHELL_RUN_H_
