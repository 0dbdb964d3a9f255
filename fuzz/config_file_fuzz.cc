// The configuration file reader on any bytes: ReadConfigFile reads every
// key, checks the file and logs its findings without a crash, without a
// loop (libFuzzer's -timeout) and without failing, since the file exists and
// can be read.
//
// The input is the file's content, held in a memory file the reader opens by
// its /proc name, so no input touches the disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/clock.h"
#include "core/config_file.h"
#include "core/operator.h"
#include "core/session.h"

namespace {

class QuietOperator : public halhq::Operator {
 public:
  void AppendLog(const std::string&) override {}
  void ErrorBox(const std::string&) override {}
  void ShowSystemError(const halhq::SystemErrorReport&) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void SetCursor(halhq::CursorMode) override {}
  void ProcessEvents() override {}
  void WaitForEvents(int) override {}
};

int ConfigFile() {
  static const int fd = memfd_create("MSHelp16.cnf", 0);
  if (fd < 0) {
    std::perror("memfd_create");
    std::abort();
  }
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = ConfigFile();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    std::perror("memory file");
    std::abort();
  }
  QuietOperator ui;
  halhq::FixedClock clock(halhq::LocalTime{2025, 3, 1, 9, 30, 0});
  halhq::Session session(ui, clock);
  halhq::ConfigReading reading;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (!halhq::ReadConfigFile(session, path, &reading)) {
    std::fprintf(stderr, "a readable file was refused: %s\n", session.ErrorText.c_str());
    std::abort();
  }
  return 0;
}
