/*
 * Runs the command through popen, reads its output to the end and then collects its exit status.
 */
#include "support/shell_run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace halhq::testing {

ShellRun RunShell(const std::string& command, StdErr err) {
  ShellRun run;
  const char* redirect = err == StdErr::kWithOutput ? " 2>&1" : " 2>/dev/null";
  FILE* pipe = popen((command + redirect).c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose returns a wait status: on Linux exit code 3 arrives as 768, which WEXITSTATUS turns
  // back into 3.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace halhq::testing
