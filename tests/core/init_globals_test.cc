// The environment of the program: folders, names, machine and version.
#include "core/init_globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/session_fixture.h"

namespace halhq {
namespace {

namespace fs = std::filesystem;
using testing::SessionFixture;

TEST(InitGlobalsTest, ProgramFolderHoldsTheWorkFolders) {
  SessionFixture f;
  // Filled beforehand so that the last check can show InitGlobals empties the batch.
  AddSQL(f.session.batch, "UPDATE X SET A = 1", "NEW");
  // The path has no extension, yet ExeName must come out with .exe; the empty last argument leaves
  // the program's own folder as the base.
  InitGlobals(f.session, f.dir.File("bin/halHQServer"), "");
  const Environment& env = f.session.env;
  // Paths end in a slash because file and folder names are appended to them directly.
  EXPECT_EQ(env.ExePath, f.dir.File("bin") + "/");
  EXPECT_EQ(env.ExeName, "halHQServer.exe");
  EXPECT_EQ(env.TempPath, env.ExePath + "TEMP/");
  EXPECT_EQ(env.SQLPath, env.ExePath + "SQL/");
  EXPECT_EQ(env.LogsPath, env.ExePath + "LOGS/");
  EXPECT_EQ(env.PDFPath, env.ExePath + "PDF/");
  for (const char* folder : {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"}) {
    EXPECT_TRUE(fs::is_directory(env.ExePath + folder)) << folder;
  }
  EXPECT_EQ(env.Common.Connector, "SQLOLEDB.1");
  EXPECT_EQ(env.CompanyConnector, "SQLOLEDB.1");
  EXPECT_EQ(env.CompanyBranch, "Default");
  EXPECT_EQ(env.SystemFormat, "0");
  EXPECT_TRUE(f.session.batch.Empty(1));
}

TEST(InitGlobalsTest, HomeFolderOverridesTheProgramFolder) {
  SessionFixture f;
  InitGlobals(f.session, f.dir.File("bin/halHQServer.exe"), f.dir.File("home"));
  EXPECT_EQ(f.session.env.ExePath, f.dir.File("home") + "/");
  EXPECT_EQ(f.session.env.ExeName, "halHQServer.exe");
  EXPECT_TRUE(fs::is_directory(f.dir.File("home/LOGS")));
  // With a home folder given, the program's folder is not even created, so no work folder can end
  // up there.
  EXPECT_FALSE(fs::exists(f.dir.File("bin")));
}

TEST(InitGlobalsTest, MachineAndVersion) {
  EXPECT_LE(ComputerName().size(), 20u);
  // A terminator left over from a fixed-size buffer must not become part of the name.
  EXPECT_EQ(ComputerName().find('\0'), std::string::npos);
  std::string version = ProgramVersionText();
  // The second and third numbers need at least two digits: 3.05.12 would match, 3.5.12 would not.
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d\d\d*\.\d\d\d*)"))) << version;
  EXPECT_EQ(version.substr(0, version.find('.')), std::to_string(HALHQ_VERSION_MAJOR));
}

}  // namespace
}  // namespace halhq
