// The day's log file of both shells: one file per day, and the files older
// than [Logs] KeepDays deleted when a day's file is opened.
#include "app/daily_log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace halhq::app {
namespace {

using halhq::testing::ReadFile;
using halhq::testing::TempDir;

// The clock starts one minute before midnight, so a small step reaches the next day's file. file
// is built from clock and from a callback into complaints, so both are declared before it.
class DailyLogFileTest : public ::testing::Test {
 protected:
  DailyLogFileTest() {
    // The slash belongs to the path because file names are appended to LogsPath directly.
    env.LogsPath = dir.File("LOGS") + "/";
    std::filesystem::create_directories(env.LogsPath);
  }

  void Touch(const std::string& name) { std::ofstream(env.LogsPath + name) << "old\n"; }
  bool Exists(const std::string& name) { return std::filesystem::exists(env.LogsPath + name); }

  TempDir dir;
  Environment env;
  FixedClock clock{LocalTime{2025, 3, 2, 23, 59, 0}};
  std::vector<std::string> complaints;
  DailyLogFile file{clock, [this](const std::string& line) { complaints.push_back(line); }};
};

TEST_F(DailyLogFileTest, OneFilePerDayAndOldFilesDeleted) {
  // Three names are dated log files. The other three differ in one point each and must survive: no
  // date, a date of seven digits, and another program's prefix.
  for (const char* name :
       {"halHQServer-20250131.log", "halHQServer-20250201.log", "halHQServer-20250130.log",
        "halHQServer-alerts.json", "halHQServer-2025013.log", "notes-20240101.log"}) {
    Touch(name);
  }
  env.LogKeepDays = 30;
  file.Write("before the watch");  // no folder known yet: not written
  file.Watch(env);
  file.Write("line 1");
  // 30 days kept: 2025/02/01 .. 2025/03/02.
  EXPECT_FALSE(Exists("halHQServer-20250131.log"));
  EXPECT_FALSE(Exists("halHQServer-20250130.log"));
  for (const char* kept : {"halHQServer-20250201.log", "halHQServer-alerts.json",
                           "halHQServer-2025013.log", "notes-20240101.log"}) {
    EXPECT_TRUE(Exists(kept)) << kept;
  }
  // 61 seconds later the oldest day kept moves from 2025/02/01 to 2025/02/02, and the next write
  // applies it.
  clock.Set(LocalTime{2025, 3, 3, 0, 0, 1});
  file.Write("line 2");
  EXPECT_FALSE(Exists("halHQServer-20250201.log"));  // a day later it is too old
  // The text written before Watch is dropped for good, not held back until the folder is known.
  EXPECT_EQ(ReadFile(env.LogsPath + "halHQServer-20250302.log"), "line 1\n");
  EXPECT_EQ(ReadFile(env.LogsPath + "halHQServer-20250303.log"), "line 2\n");
  EXPECT_TRUE(complaints.empty());
}

TEST_F(DailyLogFileTest, KeepDaysZeroKeepsEveryFile) {
  Touch("halHQServer-20200101.log");
  // Zero switches the deletion off, so even a file five years old stays.
  env.LogKeepDays = 0;
  file.Watch(env);
  file.Write("line");
  EXPECT_TRUE(Exists("halHQServer-20200101.log"));
}

TEST_F(DailyLogFileTest, AFolderThatCannotBeWrittenIsSaid) {
  // A plain file stands where the folder should be, so opening the log fails whatever rights the
  // user has.
  env.LogsPath = dir.File("file-not-folder") + "/";
  std::ofstream(dir.File("file-not-folder")) << "x";
  file.Watch(env);
  file.Write("line");
  ASSERT_EQ(complaints.size(), 1u);
  EXPECT_EQ(complaints[0],
            "Cannot write the log file " + env.LogsPath + "halHQServer-20250302.log");
}

// A symbolic link planted as the day's file is not followed: the lines are
// not written through it, and that is said.
TEST_F(DailyLogFileTest, ASymbolicLinkAsTheDaysFileIsNotFollowed) {
  const std::string target = dir.File("elsewhere");
  std::ofstream(target) << "someone else's";
  std::filesystem::create_directories(env.LogsPath);
  std::filesystem::create_symlink(target, env.LogsPath + "halHQServer-20250302.log");
  file.Watch(env);
  file.Write("line");
  EXPECT_EQ(ReadFile(target), "someone else's");
  EXPECT_EQ(complaints, std::vector<std::string>{"Cannot write the log file " + env.LogsPath +
                                                 "halHQServer-20250302.log"});
}

}  // namespace
}  // namespace halhq::app
