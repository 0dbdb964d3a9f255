// The [Alerts] section of the configuration file: the webhook, the limits
// (absent or blank: no limit), trailing comments, a limit that is not a whole
// number, and the operators' guide's example pasted as it stands.
#include <gtest/gtest.h>

#include <fstream>

#include "core/config_file.h"
#include "support/recording_operator.h"
#include "support/session_fixture.h"

namespace halhq {
namespace {

using testing::SessionFixture;

AlertSettings ReadAlerts(SessionFixture& f, const std::string& section) {
  std::string path = f.dir.File("MSHelp16.cnf");
  std::ofstream(path, std::ios::binary) << "[Common]\nHost=x\n" << section;
  EXPECT_TRUE(ReadConfigFile(f.session, path));
  return f.session.env.Alerts;
}

TEST(AlertSettingsTest, SectionValuesLimitsAndDefaults) {
  struct Case {
    const char* section;
    std::string url;
    int max_waiting, max_failed, timeout;
  };
  const int none = AlertSettings::kNoLimit;
  // A ";" starts a comment only after a blank or tab: "a;b" stays in the URL, while "30\t;
  // minutes" gives 30. A blank limit, words or -3 give no limit, but 0 for MaxFailedPerCycle is a
  // limit of its own.
  const Case cases[] = {
      {"", "", none, none, 5},
      {"[Alerts]\nWebhookURL = http://127.0.0.1:9/alert?token=a;b \nMaxWaitingMinutes=30\n"
       "MaxFailedPerCycle=0\nWebhookTimeoutSeconds=2\n",
       "http://127.0.0.1:9/alert?token=a;b", 30, 0, 2},
      {"[alerts]\nmaxwaitingminutes= 15 \nMaxFailedPerCycle=\n", "", 15, none, 5},
      {"[Alerts]\nWebhookURL=http://h/a;b=1   ; the monitor\nMaxWaitingMinutes=30\t; minutes\n"
       "MaxFailedPerCycle= ; none\n",
       "http://h/a;b=1", 30, none, 5},
      // 0 would wait for ever: refused, the default kept.
      {"[Alerts]\nMaxWaitingMinutes=half an hour\nMaxFailedPerCycle=-3\n"
       "WebhookTimeoutSeconds=0\n",
       "", none, none, 5},
  };
  for (const Case& c : cases) {
    // A new fixture for the case, so no setting carries over from the one before.
    SessionFixture f;
    AlertSettings a = ReadAlerts(f, c.section);
    EXPECT_EQ(a.WebhookURL, c.url) << c.section;
    EXPECT_EQ(a.MaxWaitingMinutes, c.max_waiting) << c.section;
    EXPECT_EQ(a.MaxFailedPerCycle, c.max_failed) << c.section;
    EXPECT_EQ(a.WebhookTimeoutSeconds, c.timeout) << c.section;
  }
}

TEST(AlertSettingsTest, ALimitThatIsNotANumberIsLogged) {
  SessionFixture f;
  ReadAlerts(f, "[Alerts]\nMaxWaitingMinutes=half an hour\n");
  EXPECT_TRUE(f.ui.Logged("Configuration file " + f.dir.File("MSHelp16.cnf") +
                          " error: line 4: [Alerts] MaxWaitingMinutes=half an hour ignored: not a "
                          "whole number; no limit is used"));
}

// The first ``` block of the operators' guide that starts with `first_line`.
std::string GuideBlock(const std::string& first_line) {
  std::ifstream in(std::string(HALHQ_SOURCE_DIR) + "/docs/operators.md");
  std::string line, block;
  bool in_block = false, wanted = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (wanted) return block;
      in_block = !in_block;
      continue;
    }
    if (in_block && block.empty() && !wanted) wanted = line == first_line;
    if (wanted) block += line + "\n";
  }
  // Reached when the guide ends before a closing fence; the block is empty if nothing matched or
  // the guide could not be opened.
  return block;
}

TEST(AlertSettingsTest, TheGuideExampleWorksAsPasted) {
  const std::string example = GuideBlock("[Alerts]");
  ASSERT_FALSE(example.empty()) << "docs/operators.md has no [Alerts] example";
  SessionFixture f;
  AlertSettings a = ReadAlerts(f, example);
  EXPECT_TRUE(f.ui.log.empty()) << ::testing::PrintToString(f.ui.log);
  // A blank or ";" left in the URL would mean that a trailing comment was read into it.
  EXPECT_EQ(a.WebhookURL.find_first_of(" ;"), std::string::npos) << a.WebhookURL;
  EXPECT_FALSE(a.WebhookURL.empty());
  EXPECT_NE(a.MaxWaitingMinutes, AlertSettings::kNoLimit);
  EXPECT_NE(a.MaxFailedPerCycle, AlertSettings::kNoLimit);
  EXPECT_GE(a.WebhookTimeoutSeconds, 1);
}

}  // namespace
}  // namespace halhq
