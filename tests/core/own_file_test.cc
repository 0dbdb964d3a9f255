// The server's own files are never reached through a symbolic link, nor
// through anything but a regular file; the files it keeps read, write and
// replace their text through them.
#include "core/own_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/own_claims.h"
#include "core/synced_file.h"
#include "server/alert_state.h"
#include "support/temp_dir.h"

namespace halhq {
namespace {

using halhq::testing::ReadFile;
using halhq::testing::TempDir;

// Opens files through OpenOwnFile with each OwnFileUse, against a link, a FIFO and a regular file,
// and then checks the stores that keep their text on disk. The parameterised tests take the use
// from a UseCase and work in a fresh folder per test. Single tests cover the mode of a new file
// and the answers of ReadOwnFile. The last fixture plants links where claim tokens, alert state or
// an appended file belong, and its tests compare the link's target with its first text.
struct UseCase {
  const char* name;
  OwnFileUse use;
};

class OwnFileUseTest : public ::testing::TestWithParam<UseCase> {
 protected:
  TempDir dir;
  std::string error;
};

TEST_P(OwnFileUseTest, ASymbolicLinkIsNotFollowed) {
  const std::string target = dir.File("target");
  std::ofstream(target) << "someone else's";
  const std::string link = dir.File("link");
  std::filesystem::create_symlink(target, link);
  FileHandle file = OpenOwnFile(link, GetParam().use, 0644, &error);
  EXPECT_FALSE(file);
  // Creating anew fails because the name is taken, whatever holds it, so the system's own text
  // comes back; the other uses name the link.
  EXPECT_EQ(error, GetParam().use == OwnFileUse::kCreateNew
                       ? "cannot open " + link + ": File exists"
                       : link + " is a symbolic link: not followed");
  // A truncating open that went through the link would empty the target even though nothing is
  // written here.
  EXPECT_EQ(ReadFile(target), "someone else's");
}

// A FIFO would hold the server until someone read it.
TEST_P(OwnFileUseTest, AFifoIsRefusedAtOnce) {
  // Nobody has the other end open, so an ordinary blocking open for reading or writing alone would
  // hang the test instead of failing it.
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FileHandle file = OpenOwnFile(fifo, GetParam().use, 0644, &error);
  EXPECT_FALSE(file);
  EXPECT_FALSE(error.empty());
}

TEST_P(OwnFileUseTest, ARegularFileIsUsed) {
  const std::string path = dir.File("file");
  // Creating anew needs the name free; the other uses start from "old", which is on disk once the
  // temporary stream closes at the end of the statement.
  if (GetParam().use != OwnFileUse::kCreateNew) std::ofstream(path) << "old";
  FileHandle file = OpenOwnFile(path, GetParam().use, 0600, &error);
  ASSERT_TRUE(file) << error;
  if (GetParam().use != OwnFileUse::kRead) EXPECT_EQ(WriteAll(file.get(), "new"), "");
  // "new" is as long as "old", so ReadWrite overwrites all three bytes from the start; a longer
  // old text would keep its tail there, but not under Truncate.
  const std::map<OwnFileUse, std::string> expected = {
      {OwnFileUse::kRead, "old"},      {OwnFileUse::kReadWrite, "new"},
      {OwnFileUse::kAppend, "oldnew"}, {OwnFileUse::kTruncate, "new"},
      {OwnFileUse::kCreateNew, "new"},
  };
  EXPECT_EQ(ReadFile(path), expected.at(GetParam().use));
}

INSTANTIATE_TEST_SUITE_P(Uses, OwnFileUseTest,
                         ::testing::Values(UseCase{"Read", OwnFileUse::kRead},
                                           UseCase{"ReadWrite", OwnFileUse::kReadWrite},
                                           UseCase{"Append", OwnFileUse::kAppend},
                                           UseCase{"Truncate", OwnFileUse::kTruncate},
                                           UseCase{"CreateNew", OwnFileUse::kCreateNew}),
                         [](const ::testing::TestParamInfo<UseCase>& info) {
                           return info.param.name;
                         });

TEST(OwnFileTest, ANewFileTakesItsMode) {
  TempDir dir;
  std::string error;
  // With nothing masked, the file shows the mode it was really created with: under a umask of 077,
  // a wrong 0644 would also come out as 0600. The umask belongs to the whole process, so it is put
  // back before an assertion can leave the test.
  const mode_t saved = umask(0);
  FileHandle file = OpenOwnFile(dir.File("lock"), OwnFileUse::kReadWrite, 0600, &error);
  umask(saved);
  ASSERT_TRUE(file) << error;
  struct stat st;
  ASSERT_EQ(fstat(file.get(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(OwnFileTest, ReadTellsAMissingFileFromALink) {
  TempDir dir;
  OwnFileText missing = ReadOwnFile(dir.File("none"));
  EXPECT_FALSE(missing.exists);
  EXPECT_EQ(missing.error, "");
  std::filesystem::create_symlink("/etc/hostname", dir.File("link"));
  OwnFileText link = ReadOwnFile(dir.File("link"));
  // A refused link counts as existing with empty text, so a caller must look at error before
  // taking the file for an empty one.
  EXPECT_TRUE(link.exists);
  EXPECT_EQ(link.text, "");
  EXPECT_EQ(link.error, dir.File("link") + " is a symbolic link: not followed");
}

// The files kept by replacing or appending: a link planted as the file, or
// as the temporary file written beside it, is replaced by the server's own
// file or refused, and its target is never written.
class ReplacedFileTest : public ::testing::Test {
 protected:
  // The place must still be free, since create_symlink throws on a name already in use.
  void Plant(const std::string& where) {
    std::ofstream(target) << "someone else's";
    std::filesystem::create_symlink(target, where);
  }

  TempDir dir;
  // Built from dir, so it must stay declared after it.
  const std::string target = dir.File("target");
  std::string error;
};

TEST_F(ReplacedFileTest, ClaimTokens) {
  const std::string path = dir.File(kOwnClaimsFileName);
  Plant(path + ".new");
  // Now both the claims file and its ".new" neighbour point at the target, so a write through
  // either would show there.
  std::filesystem::create_symlink(target, path);
  OwnClaims claims(path);
  EXPECT_TRUE(claims.Tokens("store").empty());
  ASSERT_TRUE(claims.Add("store", 42, &error)) << error;
  EXPECT_EQ(ReadFile(target), "someone else's");
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadFile(path), "42 store\n");
  // A second object reads the token back from disk, not from the first one's memory.
  EXPECT_EQ(OwnClaims(path).Tokens("store"), std::vector<long long>{42});
}

TEST_F(ReplacedFileTest, AlertState) {
  const std::string path = dir.File("halHQServer-alerts.json");
  Plant(path);
  AlertState state;
  EXPECT_FALSE(LoadAlertState(path, &state, &error));
  EXPECT_EQ(error, path + " is a symbolic link: not followed");
  state.raised["01/001/store1.db unreachable"] = "2025-03-02T08:04:09+01:00";
  // Saving succeeds on the path that loading just refused, because the link is replaced; the load
  // below then finds a regular file.
  ASSERT_TRUE(SaveAlertState(path, state, &error)) << error;
  EXPECT_EQ(ReadFile(target), "someone else's");
  AlertState read;
  ASSERT_TRUE(LoadAlertState(path, &read, &error)) << error;
  EXPECT_EQ(read.raised, state.raised);
}

TEST_F(ReplacedFileTest, AppendedFile) {
  const std::string path = dir.File("accepted.txt");
  Plant(path);
  // An append adds to the file already there, so the link is refused, not replaced, and the error
  // is the return value.
  EXPECT_EQ(AppendSynced(path, "1\n"), path + " is a symbolic link: not followed");
  EXPECT_EQ(ReadFile(target), "someone else's");
}

}  // namespace
}  // namespace halhq
