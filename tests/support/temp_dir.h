// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes out of scope.
#ifndef HALHQ_TESTS_SUPPORT_TEMP_DIR_H_
#define HALHQ_TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>

namespace halhq::testing {

class TempDir {
 public:
  TempDir();
  // The folder in `parent` instead (a test that syncs often, on /dev/shm).
  explicit TempDir(const std::filesystem::path& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name, as text.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole content of a file; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace halhq::testing

#endif  // HALHQ_TESTS_SUPPORT_TEMP_DIR_H_
