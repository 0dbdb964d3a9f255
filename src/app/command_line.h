// The command line of halHQServer:
//
//   halHQServer [CATEGORY] [AUTO] [--config FILE] [--home DIR]
//               [--headless] [--once] [--check-config] [--help] [--version]
//
// CATEGORY is the server category (default "ALL"); a second argument "AUTO"
// starts the cycle at the end of start-up. Blank arguments keep their
// defaults; further arguments are ignored. Options may also be written
// --config=FILE and --home=DIR.
#ifndef HALHQ_APP_COMMAND_LINE_H_
#define HALHQ_APP_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace halhq::app {

struct CommandLine {
  std::string category;
  std::string auto_start;
  std::string config_file;
  std::string home_dir;
  bool headless = false;
  bool once = false;  // one cycle, then exit; implies headless
  bool check_config = false;  // check the configuration file, then exit
  bool help = false;
  bool version = false;
  std::string error;  // not empty: the command line is wrong
};

// `args` without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// True when the arguments ask for a run without the window (--headless,
// --once, --check-config, --help, --version); decided before any window
// toolkit starts.
bool WantsHeadless(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace halhq::app

#endif  // HALHQ_APP_COMMAND_LINE_H_
