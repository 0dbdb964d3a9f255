// The server's record of the stores whose latest pass ended on an error of
// their database: made by the cycle that met it, struck off by the next one
// that works the store to its end, kept for a store the cycle did not reach,
// and never written while nothing changes.
#include "server/store_errors_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace halhq {
namespace {

StoreCycle Refused(const std::string& error) {
  StoreCycle c;
  c.reached = true;
  c.store_fault = true;
  c.error = error;
  return c;
}

StoreCycle Clean() {
  StoreCycle c;
  c.reached = c.clean = c.queue_read = true;
  return c;
}

std::string Entries(const std::string& path) {
  std::string text;
  for (const auto& [key, e] : ReadStoreErrors(path)) {
    text += key + " " + e.time + " " + e.error + "\n";
  }
  return text;
}

class StoreErrorsFileTest : public ::testing::Test {
 protected:
  std::string Note(const std::vector<StoreCycle>& cycles, const std::string& now) {
    return NoteStoreErrors(path_, services_, cycles, now);
  }

  testing::TempDir dir_;
  const std::string path_ = dir_.File(kStoreErrorsFileName);
  const std::vector<StoreRow> services_ = {
      {"01", "001", "Main Street", "/data", "store1.db"},
      {"02", "001", "Harbour", "/data", "harbour.db"},
      {"03", "001", "Quay", "/data", "quay.db"},
  };
};

TEST_F(StoreErrorsFileTest, MadeByTheCycleThatMetTheErrorStruckOffByACleanOne) {
  // Nothing refused: no file is written.
  EXPECT_EQ(Note({Clean(), Clean(), StoreCycle{}}, "2025/03/02 08:04:09"), "");
  EXPECT_FALSE(std::filesystem::exists(path_));

  EXPECT_EQ(Note({Refused("database or disk is full"), Clean(),
                  Refused("disk I/O error\nat page 7")},
                 "2025/03/02 08:04:09"),
            "");
  EXPECT_EQ(Entries(path_),
            "01/001/store1.db 2025/03/02 08:04:09 database or disk is full\n"
            "03/001/quay.db 2025/03/02 08:04:09 disk I/O error at page 7\n");

  // Main Street posts again; Quay is not reached (not worked, or its log-in
  // failed): it keeps what its last pass met.
  const auto written = std::filesystem::last_write_time(path_);
  EXPECT_EQ(Note({Clean(), Clean(), StoreCycle{}}, "2025/03/02 08:05:00"), "");
  EXPECT_EQ(Entries(path_), "03/001/quay.db 2025/03/02 08:04:09 disk I/O error at page 7\n");

  // The same again changes nothing: the file stays as it is.
  std::filesystem::last_write_time(path_, written);
  EXPECT_EQ(Note({Clean(), Clean(), StoreCycle{}}, "2025/03/02 08:06:00"), "");
  EXPECT_EQ(std::filesystem::last_write_time(path_), written);

  EXPECT_EQ(Note({Clean(), Clean(), Clean()}, "2025/03/02 08:07:00"), "");
  EXPECT_EQ(Entries(path_), "");
}

TEST_F(StoreErrorsFileTest, FileThatIsNotOneHoldsNothing) {
  for (const char* text : {"", "not json", "[1, 2]", "{\"01/001/a.db\": 5}"}) {
    std::ofstream(path_) << text;
    EXPECT_EQ(Entries(path_), "") << text;
  }
  EXPECT_EQ(Note({Refused("database or disk is full"), Clean(), Clean()}, "t"), "");
  EXPECT_EQ(Entries(path_), "01/001/store1.db t database or disk is full\n");
}

}  // namespace
}  // namespace halhq
