/*
 * Gives a session its starting state: paths, machine name, version, default connectors, and empty
 * error texts and work lists. InitGlobals sets the paths first, because the folders it creates
 * last lie below ExePath. It has to run before the configuration is read, since it puts connectors
 * and other settings back to their defaults.
 */
#include "core/init_globals.h"

#include <fmt/format.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "core/sql_text.h"

namespace halhq {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMacIDWidth = 20;

// A program file given without a folder has an empty parent path, which becomes "./"; the root
// stays "/". The other paths are joined to this text directly and rely on its slash.
std::string FolderWithSlash(const fs::path& folder) {
  std::string text = folder.empty() ? "." : folder.string();
  if (text.back() != '/') text += '/';
  return text;
}

void SetPaths(Environment& env, const std::string& program_file, const std::string& home_dir) {
  env.ExePath = ProgramFolder(program_file, home_dir);
  env.ExeName = fs::path(program_file).filename().string();
  // A name with a dot anywhere is left as it is.
  if (env.ExeName.find('.') == std::string::npos) env.ExeName += ".exe";
  env.TempPath = env.ExePath + "TEMP/";
  env.SQLPath = env.ExePath + "SQL/";
  env.LogsPath = env.ExePath + "LOGS/";
  env.PDFPath = env.ExePath + "PDF/";
}

void CreateFolders(const std::string& exe_path) {
  for (const char* name : {"TEMP", "SQL", "LOGS", "PDF", "Upgrades", "Session"}) {
    std::error_code ignored;
    fs::create_directories(fs::path(exe_path) / name, ignored);
  }
}

}  // namespace

std::string ProgramFolder(const std::string& program_file, const std::string& home_dir) {
  std::error_code ec;
  // A relative home_dir is resolved against the current directory. If that fails, fs::absolute
  // gives an empty path and the result is "./" instead of an exception.
  fs::path folder =
      IsBlank(home_dir) ? fs::path(program_file).parent_path() : fs::absolute(Trim(home_dir), ec);
  return FolderWithSlash(folder);
}

std::string ProgramFilePath() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

std::string ComputerName() {
  // gethostname may leave a cut name without its end mark; the zeroed last byte, kept out of its
  // reach, ends it.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof(name) - 1) != 0) return "";
  return LeftStr(name, kMacIDWidth);
}

std::string ProgramVersionText() {
  return fmt::format("{}.{:02d}.{:02d}", HALHQ_VERSION_MAJOR, HALHQ_VERSION_MINOR,
                     HALHQ_VERSION_PATCH);
}

void InitGlobals(Session& session, const std::string& program_file, const std::string& home_dir) {
  // Settings not assigned below, such as Workers or the passwords, keep what the session held.
  Environment& env = session.env;
  SetPaths(env, program_file, home_dir);
  env.MacID = ComputerName();
  env.ProgramVersion = ProgramVersionText();
  env.CompanyConnector = kDefaultConnector;
  env.Common.Connector = env.Local.Connector = env.Till.Connector = kDefaultConnector;
  env.SystemFormat = "0";
  env.CompanyBranch = "Default";
  env.ExeTitle.clear();
  env.ServerCategory.clear();
  session.ErrorText.clear();
  session.ErrorComment.clear();
  session.ErrorLogMsg.clear();
  ClearSQL(session.batch);
  session.batch.Memo(2).clear();
  session.params.clear();
  session.vat.clear();
  ClearResults(session.results);
  CreateFolders(env.ExePath);
}

}  // namespace halhq
