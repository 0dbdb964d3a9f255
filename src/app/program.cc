/*
 * Decides at start-up between the window and the headless server and turns each outcome into an
 * exit status. RunProgram prepares the driver environment, then looks at the raw arguments and the
 * display; when no window is wanted it parses the command line and hands over to
 * RunHeadlessProgram, which answers help, version and configuration checks before it checks the
 * program folder or takes the instance lock.
 */
#include "app/program.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/command_line.h"
#include "app/exit_status.h"
#include "app/headless_runner.h"
#include "app/journal_line.h"
#include "app/launch.h"
#include "core/db/odbc/freetds_conf.h"
#include "core/init_globals.h"
#include "server/config_command.h"
#ifdef HALHQ_WITH_GUI
#include "app/window_runner.h"
#endif

namespace halhq::app {
namespace {

#ifdef HALHQ_WITH_GUI
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    // A variable that is set but empty counts as unset.
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
#endif

int RunHeadlessProgram(const CommandLine& cl) {
  if (cl.help) {
    std::cout << UsageText();
    return kExitOk;
  }
  if (cl.version) {
    std::cout << "halHQServer " << ProgramVersionText() << std::endl;
    return kExitOk;
  }
  if (cl.check_config) return CheckConfigCommand(OptionsFrom(cl).config_file, std::cout);
  StartOptions options = OptionsFrom(cl);
  std::string message;
  if (!CheckProgramFolder(options, &message)) {
    std::cerr << "halHQServer: " << message << std::endl;
    return kExitConfig;
  }
  InstanceLock lock;
  bool locked = TakeInstanceLock(lock, options, &message);
  // InstanceLock::Acquire also fills the message on success, when it ended an older instance, so
  // the text is printed before the result is looked at.
  if (!message.empty()) std::cerr << "halHQServer: " << message << std::endl;
  if (!locked) return kExitOtherInstance;
  SystemClock clock;
  // Under systemd the lines go to the journal with their priority and fields.
  const bool journal = IsJournalStream(STDOUT_FILENO, std::getenv("JOURNAL_STREAM"));
  return RunHeadless(options, cl.once, std::cout, clock, {}, journal);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // Sets the SQL Server driver's environment variable before the window
  // toolkit or a worker starts a thread.
  db::odbc::PrepareDriverSettings();
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef HALHQ_WITH_GUI
  // argc and argv go on unparsed, because Qt must take its own options out first.
  if (!WantsHeadless(args) && HasDisplay()) return RunWindowProgram(argc, argv);
#endif
  CommandLine cl = ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::cerr << "halHQServer: " << cl.error << "\n\n" << UsageText();
    return kExitUsage;
  }
  return RunHeadlessProgram(cl);
}

}  // namespace halhq::app
