// halHQServer --check-config: the findings with their lines, a count, and
// exit status 78 for an error or a file that cannot be read, 0 for warnings.
#include "server/config_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace halhq {
namespace {

// Runs the check command on small configuration texts and compares its return value and its whole
// output, from the path line to the closing count. An unknown key is a warning and keeps status 0,
// while a value below its minimum is an error and gives 78.
TEST(ConfigCommandTest, FindingsCountAndExitStatus) {
  testing::TempDir dir;
  const std::string path = dir.File("MSHelp16.cnf");
  struct Case {
    std::string text;
    int rc;
    std::string out;
  };
  const Case cases[] = {
      {"[Common]\nHost=x\n", 0, "0 errors, 0 warnings\n"},
      {"[Alerts]\nMaxWaitingMinute=1\n", 0,
       "  warning: line 2: [Alerts] MaxWaitingMinute is not a known key; did you mean "
       "MaxWaitingMinutes? It is not read\n0 errors, 1 warning\n"},
      {"[System]\nGroupCommit=-3\n", 78,
       "  error: line 2: [System] GroupCommit=-3 ignored: less than 1; 1 is used\n"
       "1 error, 0 warnings\n"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it, and opening truncates what the previous case wrote.
    std::ofstream(path, std::ios::binary) << c.text;
    std::ostringstream out;
    EXPECT_EQ(CheckConfigCommand(path, out), c.rc) << c.text;
    EXPECT_EQ(out.str(), "Configuration " + path + "\n" + c.out);
  }
  // A missing file gives an error without a line number and no count line after it.
  std::ostringstream out;
  EXPECT_EQ(CheckConfigCommand(dir.File("none.cnf"), out), 78);
  EXPECT_EQ(out.str(), "Configuration " + dir.File("none.cnf") +
                           "\n  error: The configuration file " + dir.File("none.cnf") +
                           " does not exist. Name the configuration file with --config FILE or "
                           "the environment variable HALHQ_CONFIG.\n");
}

}  // namespace
}  // namespace halhq
