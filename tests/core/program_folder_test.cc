// The program folder and its LOGS/, SQL/ and TEMP/ are refused when other
// users may write them; made where missing so that they never are.
#include "core/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace halhq {
namespace {

using halhq::testing::TempDir;

// Checks which folder modes PrepareProgramFolder accepts, what it makes when folders are missing,
// and what it reports when a file stands in a folder's place. The parameterised test calls it
// twice on one home: first to make the folders, then to judge one whose mode was changed in
// between. Mode returns the permission bits with setuid, setgid and sticky, or -1 when stat fails,
// so a missing folder never matches an expected mode.
int Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

struct FolderCase {
  const char* name;
  const char* folder;  // "" the program folder, else the folder below it
  int mode;
  bool refused;
};

class ProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderTest, RefusedWhenOthersMayWrite) {
  const FolderCase& c = GetParam();
  TempDir dir;
  // The slash at the end matters: folder names are joined on directly, and the messages repeat the
  // path with it.
  const std::string home = dir.File("home") + "/";
  std::string message;
  ASSERT_TRUE(PrepareProgramFolder(home, &message)) << message;
  const std::string folder = home + c.folder;
  // Unlike the mode given to mkdir, chmod's is not cut by the umask, so the folder has exactly the
  // case's bits.
  ASSERT_EQ(chmod(folder.c_str(), static_cast<mode_t>(c.mode)), 0);
  EXPECT_EQ(PrepareProgramFolder(home, &message), !c.refused);
  if (!c.refused) {
    EXPECT_EQ(message, "");
    return;
  }
  char mode[8];
  std::snprintf(mode, sizeof(mode), "%04o", c.mode);
  // An empty folder name means the home itself, which has its own wording.
  EXPECT_EQ(message, std::string(*c.folder ? "The folder " : "The program folder ") + folder +
                         " may be written by other users (mode " + mode +
                         "); the server does not start there: chmod go-w " + folder);
}

// Write permission for the group (0770) or for others (0757) is enough to refuse. The sticky bit
// turns 0777 into an accepted 01777, since users there cannot remove or rename each other's files.
INSTANTIATE_TEST_SUITE_P(Modes, ProgramFolderTest,
                         ::testing::Values(FolderCase{"OwnerOnly", "", 0700, false},
                                           FolderCase{"OthersRead", "", 0755, false},
                                           FolderCase{"GroupWrites", "", 0775, true},
                                           FolderCase{"WorldWrites", "", 0777, true},
                                           FolderCase{"StickyAndOurs", "", 01777, false},
                                           FolderCase{"LogsWorldWrites", "LOGS/", 0777, true},
                                           FolderCase{"SqlGroupWrites", "SQL/", 0770, true},
                                           FolderCase{"TempWorldWrites", "TEMP/", 0757, true},
                                           FolderCase{"TempSticky", "TEMP/", 01777, false}),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                           return info.param.name;
                         });

// A umask that lets the group write does not make the new folders refused.
TEST(ProgramFolderMakeTest, MissingFoldersAreMadeWithoutGroupWrite) {
  TempDir dir;
  const std::string home = dir.File("a/b/home") + "/";
  // Under this umask a plain mkdir with 0777 would give 0775, the mode refused as GroupWrites
  // above.
  const mode_t saved = umask(0002);
  std::string message;
  const bool ok = PrepareProgramFolder(home, &message);
  umask(saved);
  ASSERT_TRUE(ok) << message;
  for (const char* folder : {"", "LOGS/", "SQL/", "TEMP/"}) {
    EXPECT_EQ(Mode(home + folder), 0755) << folder;
  }
}

TEST(ProgramFolderMakeTest, AFileInsteadOfAFolderIsRefused) {
  TempDir dir;
  const std::string home = dir.path().string() + "/";
  // Neither call minds the starting state: an existing LOGS is left alone, and removing a missing
  // SQL does nothing.
  std::filesystem::create_directory(home + "LOGS");
  std::filesystem::remove(home + "SQL");
  {
    std::FILE* f = std::fopen((home + "SQL").c_str(), "w");
    std::fclose(f);
  }
  std::string message;
  EXPECT_FALSE(PrepareProgramFolder(home, &message));
  EXPECT_EQ(message, "The folder " + home + "SQL/ cannot be used: Not a directory");
}

}  // namespace
}  // namespace halhq
