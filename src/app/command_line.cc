/*
 * Reads the argument list once from left to right and fills a CommandLine. An option that needs a
 * value goes through a helper that may move the loop's index, switches set flags, and the
 * remaining arguments are gathered and assigned by position after the loop. The first error ends
 * the loop and is returned in the result, not thrown. The headless test scans the same arguments
 * separately, so it needs no parsed result.
 */
#include "app/command_line.h"

#include <algorithm>

namespace halhq::app {
namespace {

// "--name=value" or "--name value"; false when `arg` is not this option.
bool TakeValue(const std::string& name, const std::vector<std::string>& args, size_t& i,
               std::string& value, std::string& error) {
  const std::string& arg = args[i];
  // Searching from position 0 only makes this a prefix test. "--config=" is accepted with an empty
  // value, while "--configs" matches neither form.
  if (arg.rfind(name + "=", 0) == 0) {
    value = arg.substr(name.size() + 1);
    return true;
  }
  if (arg != name) return false;
  // True with `error` set tells the caller that the argument was this option; the error then ends
  // its loop.
  if (i + 1 >= args.size()) {
    error = name + " needs a value";
    return true;
  }
  // Moving the caller's index here keeps the value from being read as an argument of its own: with
  // "--config" at 0 the value is args[1] and the loop goes on at args[2].
  value = args[++i];
  return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (TakeValue("--config", args, i, cl.config_file, cl.error) ||
        TakeValue("--home", args, i, cl.home_dir, cl.error)) {
      continue;
    }
    if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--once") {
      cl.once = cl.headless = true;
    } else if (arg == "--check-config") {
      cl.check_config = true;
    } else if (arg == "--help" || arg == "-h") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // The size test above lets an empty argument and a lone "-" through as positional ones.
      cl.error = "unknown option " + arg;
    } else {
      positional.push_back(arg);
    }
  }
  // An empty argument still takes its place, so "" followed by AUTO leaves the category empty and
  // sets auto_start.
  if (positional.size() > 0) cl.category = positional[0];
  if (positional.size() > 1) cl.auto_start = positional[1];
  return cl;
}

// Matches whole arguments only. A new switch that must run without the window has to be added both
// here and in ParseCommandLine.
bool WantsHeadless(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& a) {
    return a == "--headless" || a == "--once" || a == "--check-config" || a == "--help" ||
           a == "-h" || a == "--version";
  });
}

std::string UsageText() {
  return "Usage: halHQServer [CATEGORY] [AUTO] [options]\n"
         "Head-office posting server: processes the trigger queues of the stores of one\n"
         "server category.\n"
         "\n"
         "  CATEGORY        server category of vcSvrCategory (default ALL)\n"
         "  AUTO            start processing at once (window; the headless run always starts)\n"
         "  --config FILE   configuration file (default: $HALHQ_CONFIG, else\n"
         "                  /etc/halcyon/MSHelp16.cnf)\n"
         "  --home DIR      program folder for SQL/, LOGS/, TEMP/ ... (default: the\n"
         "                  program file's folder)\n"
         "  --headless      run without a window (also when there is no display); log\n"
         "                  lines go to standard output and LOGS/halHQServer-yyyymmdd.log\n"
         "  --once          run one processing cycle headless, then exit (see below)\n"
         "  --check-config  check the configuration file: every section, key and value,\n"
         "                  unknown keys with the nearest known name; the server checks\n"
         "                  it at every start too and logs what it finds\n"
         "  --help          this text\n"
         "  --version       the program version\n"
         "\n"
         "Exit status: 0 done (--once: every store processed, no trigger failed),\n"
         "1 --once: every store processed, some triggers failed, 2 --once: a store\n"
         "was not processed, 3 --once: both, 64 wrong command line, 69 start-up failed\n"
         "(Common database, version, service list), 75 the running server could not\n"
         "be ended, 78 the configuration is missing or wrong (--check-config: it holds\n"
         "an error).\n"
         "SIGTERM and SIGINT stop the server after the running cycle.\n";
}

}  // namespace halhq::app
