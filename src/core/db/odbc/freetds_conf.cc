#include "core/db/odbc/freetds_conf.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>

#include "core/db/connection.h"

namespace halhq::db::odbc {
namespace {

constexpr const char* kFileName = "/freetds.conf";
constexpr const char* kNextFileName = "/freetds.conf.new";

struct DriverSettings {
  std::mutex mutex;
  // Chosen by ChooseFolder: once by PrepareDriverSettings, or under the
  // mutex in a forked child.
  std::string folder;
  pid_t owner = 0;  // the process that chose the folder
  // Guarded by mutex: whether the folder was made, why it could not be, the
  // sections (lines -> name) and the file's text.
  bool made = false;
  std::string error;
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
  if (!s.made || s.owner != getpid()) return;  // a forked child leaves its parent's alone
  unlink((s.folder + kFileName).c_str());
  unlink((s.folder + kNextFileName).c_str());
  rmdir(s.folder.c_str());
}

// Twelve random letters and digits: a folder name nobody can foresee.
std::string RandomName() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[12];
  size_t got = 0;
  while (got < sizeof(bytes)) {
    const ssize_t n = getrandom(bytes + got, sizeof(bytes) - got, 0);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (errno != EINTR) {
      break;  // a kernel without the call: the library's source instead
    }
  }
  if (got < sizeof(bytes)) {
    std::random_device source;
    for (; got < sizeof(bytes); ++got) bytes[got] = static_cast<unsigned char>(source());
  }
  std::string name;
  for (unsigned char b : bytes) name += kChars[b % (sizeof(kChars) - 1)];
  return name;
}

// The folder of this process (made by its first section, so a process that
// never reaches SQL Server leaves nothing behind), and FREETDSCONF naming
// the file in it.
void ChooseFolder(DriverSettings& s) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  const bool first = s.owner == 0;
  s.folder = base + "/halhq-driver-" + RandomName();
  s.owner = getpid();
  s.made = false;
  s.error.clear();
  s.sections.clear();
  s.text.clear();
  setenv(kDriverSettingsVariable, (s.folder + kFileName).c_str(), 1);
  if (first) std::atexit(RemoveFolder);
}

// Makes the folder, mode 0700; one already there (whoever made it) is not
// taken.
void MakeFolder(DriverSettings& s) {
  if (s.made) return;
  if (!s.error.empty()) throw DbError(s.error);
  if (mkdir(s.folder.c_str(), 0700) != 0) {
    s.error = Reason("make the folder", s.folder);
    throw DbError(s.error);
  }
  s.made = true;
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
  std::call_once(once, [] { ChooseFolder(Settings()); });
}

std::string DriverSection(const std::string& lines) {
  PrepareDriverSettings();
  DriverSettings& s = Settings();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A forked child gets a file of its own: its parent may add sections of
  // the same names after the fork.
  if (s.owner != getpid()) ChooseFolder(s);
  auto found = s.sections.find(lines);
  if (found != s.sections.end()) return found->second;
  MakeFolder(s);
  const std::string name = "halhq" + std::to_string(s.sections.size() + 1);
  std::string text = s.text + "[" + name + "]\n" + Indented(lines);
  WriteFile(s.folder, text);
  s.text = std::move(text);
  s.sections.emplace(lines, name);
  return name;
}

}  // namespace halhq::db::odbc
