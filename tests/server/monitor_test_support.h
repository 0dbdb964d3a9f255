// Helpers of the monitoring endpoint's tests: a free port of 127.0.0.1, a
// program found on PATH, a shell command's output, and a Prometheus text
// read into its samples.
#ifndef HALHQ_TESTS_SERVER_MONITOR_TEST_SUPPORT_H_
#define HALHQ_TESTS_SERVER_MONITOR_TEST_SUPPORT_H_

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace halhq::testing {

// A port of 127.0.0.1 that nothing listens on now.
inline int FreePort() {
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof(address);
  bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
  close(sock);
  return ntohs(address.sin_port);
}

// The path of `name` in a folder of PATH; "" when there is none.
inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    if (!folder.empty() && access(file.c_str(), X_OK) == 0)
      return file.string();
  }
  return "";
}

// Runs `command` with /bin/sh; its standard output and error in *output.
// Returns its exit status (-1 when it did not exit).
inline int RunProgram(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  output->clear();
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    output->append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The samples of a Prometheus text: "name{labels}" (as written) to value.
inline std::map<std::string, double> MetricsValues(const std::string& text) {
  std::map<std::string, double> values;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.rfind(' ');
    values[line.substr(0, blank)] = std::stod(line.substr(blank + 1));
  }
  return values;
}

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SERVER_MONITOR_TEST_SUPPORT_H_
