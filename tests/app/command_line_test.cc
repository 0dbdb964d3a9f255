/*
 * Checks how an argument list splits into positional values and options, and which options mean
 * running without a window. The lists hold no program name: the first positional is already the
 * category.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace halhq::app {
namespace {

TEST(CommandLineTest, NoArgumentsKeepDefaults) {
  CommandLine cl = ParseCommandLine({});
  EXPECT_EQ(cl.category, "");
  EXPECT_EQ(cl.auto_start, "");
  EXPECT_FALSE(cl.headless);
  EXPECT_TRUE(cl.error.empty());
}

TEST(CommandLineTest, PositionalArgumentsAndOptions) {
  // Options may stand between positionals and take their value from the next argument or after an
  // equals sign. A third positional raises no error.
  CommandLine cl = ParseCommandLine(
      {"X", "--config", "/tmp/a.cnf", "AUTO", "--home=/srv/hq", "ignored", "--once"});
  EXPECT_EQ(cl.category, "X");
  EXPECT_EQ(cl.auto_start, "AUTO");
  EXPECT_EQ(cl.config_file, "/tmp/a.cnf");
  EXPECT_EQ(cl.home_dir, "/srv/hq");
  EXPECT_TRUE(cl.once);
  EXPECT_TRUE(cl.headless);
  EXPECT_TRUE(cl.error.empty());
}

TEST(CommandLineTest, BlankFirstArgumentKeepsItsPlace) {
  // The empty string still fills the first position; if skipped, AUTO would become the category.
  CommandLine cl = ParseCommandLine({"", "AUTO"});
  EXPECT_EQ(cl.category, "");
  EXPECT_EQ(cl.auto_start, "AUTO");
}

TEST(CommandLineTest, Errors) {
  EXPECT_EQ(ParseCommandLine({"--config"}).error, "--config needs a value");
  EXPECT_EQ(ParseCommandLine({"--fast"}).error, "unknown option --fast");
}

TEST(CommandLineTest, HeadlessIsDecidedBeforeTheWindow) {
  EXPECT_TRUE(WantsHeadless({"ALL", "--headless"}));
  EXPECT_TRUE(WantsHeadless({"--version"}));
  EXPECT_TRUE(WantsHeadless({"--once"}));
  EXPECT_TRUE(WantsHeadless({"--check-config", "--config", "x"}));
  EXPECT_TRUE(ParseCommandLine({"--check-config"}).check_config);
  // AUTO alone does not make a run headless.
  EXPECT_FALSE(WantsHeadless({"ALL", "AUTO", "--config", "x"}));
}

}  // namespace
}  // namespace halhq::app
