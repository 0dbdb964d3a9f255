#include "core/db/odbc/freetds_conf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "core/db/connection.h"

namespace halhq::db::odbc {
namespace {

constexpr const char* kFileName = "/freetds.conf";
constexpr const char* kNextFileName = "/freetds.conf.new";

struct DriverSettings {
  std::mutex mutex;
  // Set by MakeFolder: under the mutex, or once by PrepareDriverSettings.
  std::string folder;
  std::string error;  // why the folder could not be made
  pid_t owner = 0;    // the process that made the folder
  // Guarded by mutex: lines -> section name, and the file's text.
  std::map<std::string, std::string> sections;
  std::string text;
};

// Never destroyed: a connection made while the program ends still finds it.
DriverSettings& Settings() {
  static DriverSettings* settings = new DriverSettings;
  return *settings;
}

std::string Reason(const std::string& what, const std::string& path) {
  return "Cannot " + what + " " + path + " for the SQL Server driver's settings: " +
         std::strerror(errno);
}

void RemoveFolder() {
  DriverSettings& s = Settings();
  if (s.folder.empty() || s.owner != getpid()) return;  // a forked child leaves it alone
  unlink((s.folder + kFileName).c_str());
  unlink((s.folder + kNextFileName).c_str());
  rmdir(s.folder.c_str());
}

// A new, empty folder of this process, and FREETDSCONF naming the file in it.
void MakeFolder(DriverSettings& s) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  std::string pattern = base + "/halhq-driver-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  s.sections.clear();
  s.text.clear();
  s.folder.clear();
  if (mkdtemp(name.data()) == nullptr) {
    s.error = Reason("make a folder in", base);
    return;
  }
  const bool first = s.owner == 0;
  s.error.clear();
  s.folder = name.data();
  s.owner = getpid();
  setenv(kDriverSettingsVariable, (s.folder + kFileName).c_str(), 1);
  if (first) std::atexit(RemoveFolder);
}

// Writes `text` to a new file beside the old one and renames it over it.
void WriteFile(const std::string& folder, const std::string& text) {
  const std::string next = folder + kNextFileName;
  const int fd = open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw DbError(Reason("write", next));
  bool written = fchmod(fd, 0600) == 0;
  for (size_t done = 0; written && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  if (!written) {
    const std::string reason = Reason("write", next);
    close(fd);
    throw DbError(reason);
  }
  if (close(fd) != 0) throw DbError(Reason("write", next));
  if (rename(next.c_str(), (folder + kFileName).c_str()) != 0) {
    throw DbError(Reason("replace", folder + kFileName));
  }
}

std::string Indented(const std::string& lines) {
  std::string out;
  size_t start = 0;
  for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
    out += "\t" + lines.substr(start, end - start + 1);
  }
  return out;
}

}  // namespace

void PrepareDriverSettings() {
  static std::once_flag once;
  std::call_once(once, [] { MakeFolder(Settings()); });
}

std::string DriverSection(const std::string& lines) {
  PrepareDriverSettings();
  DriverSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A forked child gets a file of its own: its parent may add sections of
  // the same names after the fork.
  if (s.owner != 0 && s.owner != getpid()) MakeFolder(s);
  if (!s.error.empty()) throw DbError(s.error);
  auto found = s.sections.find(lines);
  if (found != s.sections.end()) return found->second;
  const std::string name = "halhq" + std::to_string(s.sections.size() + 1);
  std::string text = s.text + "[" + name + "]\n" + Indented(lines);
  WriteFile(s.folder, text);
  s.text = std::move(text);
  s.sections.emplace(lines, name);
  return name;
}

}  // namespace halhq::db::odbc
