// The configuration check: every key the reader reads is known without a
// list of its own; an unknown section or key is warned with the nearest
// known name; refused values and malformed lines are errors; a password that
// looks like it carries a comment is warned; the shipped examples are clean
// and every key the reader reads is in the configuration reference.
#include "core/config_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/config_file.h"
#include "support/session_fixture.h"

namespace halhq {
namespace {

using testing::SessionFixture;

// The findings of `text` read as a configuration file, one text each.
std::vector<std::string> Findings(const std::string& text) {
  SessionFixture f;
  const std::string path = f.dir.File("MSHelp16.cnf");
  std::ofstream(path, std::ios::binary) << text;
  ConfigReading reading;
  EXPECT_TRUE(ReadConfigFile(f.session, path, &reading));
  std::vector<std::string> texts;
  for (const ConfigFinding& c : reading.findings) texts.push_back(FindingText(c));
  return texts;
}

TEST(ConfigCheckTest, EachFindingWithItsLine) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> findings;
  };
  const std::vector<Case> cases = {
      {"clean", "[Common]\nHost=x ; the folder\nServicePswd=a;b\n[Alerts]\nMaxWaitingMinutes=30\n",
       {}},
      {"unknown key",
       "[Alerts]\nMaxWaitingMinute=1\n",
       {"warning: line 2: [Alerts] MaxWaitingMinute is not a known key; did you mean "
        "MaxWaitingMinutes? It is not read"}},
      {"unknown key in another case", "[system]\ngroupcomit=5\n",
       {"warning: line 2: [system] groupcomit is not a known key; did you mean GroupCommit? It "
        "is not read"}},
      {"unknown section", "[Alrets]\nWebhookURL=http://x\nMaxFailedPerCycle=2\n",
       {"warning: line 2: [Alrets] is not a known section; did you mean [Alerts]? Its keys are "
        "not read"}},
      {"password with a comment", "[Common]\nServicePswd=secret ; the store log-in\n",
       {"warning: line 2: [Common] ServicePswd is taken whole, and its value holds a blank "
        "followed by \";\" or \"#\": a comment there is part of the password; put comments on a "
        "line of their own"}},
      {"password with a # comment", "[Common]\nPswd=secret\t# x\n",
       {"warning: line 2: [Common] Pswd is taken whole, and its value holds a blank followed by "
        "\";\" or \"#\": a comment there is part of the password; put comments on a line of "
        "their own"}},
      {"key given twice", "[Common]\nHost=a\nhost=b\n",
       {"warning: line 3: [Common] host is given again; the first, on line 2, is used"}},
      {"numbers refused",
       "[System]\nGroupCommit=-3\nWorkers=many\n[Logs]\nKeepDays=2000000\n",
       {"error: line 2: [System] GroupCommit=-3 ignored: less than 1; 1 is used",
        "error: line 3: [System] Workers=many ignored: not a whole number; 0 is used",
        "error: line 5: [Logs] KeepDays=2000000 ignored: more than 1000000; 30 is used"}},
      {"time refused", "[Reconcile]\nAt=6:30\n",
       {"error: line 2: [Reconcile] At=6:30 ignored: not a time hh:mm; no daily reconciliation"}},
      {"malformed line", "[Common]\njust words\n",
       {"error: line 2: neither a [Section] nor a Key=Value line; the line is not read"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Findings(c.text), c.findings) << c.what;
  }
}

TEST(ConfigCheckTest, NearestNameByEditDistance) {
  EXPECT_EQ(EditDistance("MaxWaitingMinute", "MaxWaitingMinutes"), 1u);
  EXPECT_EQ(EditDistance("groupcomit", "GroupCommit"), 1u);
  EXPECT_EQ(EditDistance("", "abc"), 3u);
  EXPECT_EQ(EditDistance("kitten", "sitting"), 3u);
}

// The files the project ships read without a finding.
TEST(ConfigCheckTest, TheShippedExamplesAreClean) {
  for (const char* file : {"/packaging/MSHelp16.cnf", "/demo/MSHelp16.cnf"}) {
    std::ifstream in(std::string(HALHQ_SOURCE_DIR) + file);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << file;
    EXPECT_EQ(Findings(text.str()), std::vector<std::string>{}) << file;
  }
}

// Every key the reader reads has its row in docs/configuration.md
// ("| `Section` | `Key` |"), so a key added to the reader is documented.
TEST(ConfigCheckTest, TheReferenceNamesEveryKeyTheReaderReads) {
  std::ifstream in(std::string(HALHQ_SOURCE_DIR) + "/docs/configuration.md");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  SessionFixture f;
  const std::string path = f.dir.File("MSHelp16.cnf");
  std::ofstream(path) << "[Common]\n";
  ConfigReading reading;
  ASSERT_TRUE(ReadConfigFile(f.session, path, &reading));
  ASSERT_GT(reading.keys.size(), 40u);
  for (const IniKey& k : reading.keys) {
    const std::string row = "| `" + k.section + "` | `" + k.key + "` |";
    EXPECT_NE(text.str().find(row), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace halhq
