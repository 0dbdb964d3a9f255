// Stopping and starting the T-SQL test server from a test, for the suites
// that check what an outage does. Header only.
#ifndef HALHQ_TESTS_SUPPORT_TEST_SERVER_RESTART_H_
#define HALHQ_TESTS_SUPPORT_TEST_SERVER_RESTART_H_

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/test_databases.h"

namespace halhq::testing {

// Runs `command` through the shell and waits for it. The server it starts
// must not keep any descriptor of this program open (a lock file held by the
// program that ran the tests would stay held for as long as the server runs),
// so the child closes everything above standard error first.
inline int RunWithoutOurDescriptors(const std::string& command) {
  pid_t pid = fork();
  if (pid == 0) {
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execl("/bin/sh", "sh", "-c", (command + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The start script of the T-SQL test server (HALHQ_TSQL_START) when the
// tests run on that server; "" otherwise, and an outage test skips.
inline std::string TestServerStartScript() {
  const char* start = std::getenv("HALHQ_TSQL_START");
  return start && OnTestServer() ? start : "";
}

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_TEST_SERVER_RESTART_H_
