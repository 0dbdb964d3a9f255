/*
 * Prepares a start in three steps that share one StartOptions: OptionsFrom fills it,
 * CheckProgramFolder readies the folder derived from it, and TakeInstanceLock locks a file in that
 * same folder, so the check must come first.
 */
#include "app/launch.h"

#include <cstdlib>
#include <iostream>

#include "core/clock.h"
#include "core/config_file.h"
#include "core/init_globals.h"
#include "core/program_folder.h"

namespace halhq::app {

StartOptions OptionsFrom(const CommandLine& cl) {
  StartOptions options;
  options.program_file = ProgramFilePath();
  options.home_dir = cl.home_dir;
  options.config_file = ConfigFileLocation(cl.config_file, std::getenv(kConfigFileVariable));
  options.category = cl.category;
  options.auto_start = cl.auto_start;
  return options;
}

bool CheckProgramFolder(const StartOptions& options, std::string* message) {
  return PrepareProgramFolder(ProgramFolder(options.program_file, options.home_dir), message);
}

bool TakeInstanceLock(InstanceLock& lock, const StartOptions& options, std::string* message) {
  std::string folder = ProgramFolder(options.program_file, options.home_dir);
  const LocalTime now = SystemClock().Now();
  // The description and the callback are both set before Acquire, which may end an older instance
  // and needs them by then.
  lock.Describe(
      {0, DateText(now) + " " + TimeText(now), options.program_file, options.config_file});
  lock.TellBeforeEnding(
      [](const std::string& text) { std::cerr << "halHQServer: " << text << std::endl; });
  return lock.Acquire(folder + kLockFileName, message);
}

}  // namespace halhq::app
