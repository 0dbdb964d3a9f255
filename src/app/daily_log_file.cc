#include "app/daily_log_file.h"

#include <fmt/format.h>

#include <filesystem>
#include <regex>

namespace halhq::app {
namespace {

namespace fs = std::filesystem;

// The date of a day's log file name as yyyymmdd; 0 for any other name.
int FileDay(const std::string& name) {
  // Eight digits give at most 99999999, which fits an int, so std::stoi cannot overflow.
  static const std::regex pattern("halHQServer-([0-9]{8})\\.log");
  std::smatch m;
  return std::regex_match(name, m, pattern) ? std::stoi(m[1].str()) : 0;
}

// 2 March 2025 gives 20250302, so comparing two of these numbers compares their dates.
int DayNumber(const LocalTime& t) { return t.year * 10000 + t.month * 100 + t.day; }

}  // namespace

void DailyLogFile::Write(const std::string& line) {
  if (env_ == nullptr || env_->LogsPath.empty()) return;
  LocalTime now = clock_.Now();
  std::string name = fmt::format("{}halHQServer-{:08d}.log", env_->LogsPath, DayNumber(now));
  if (name != file_name_) Open(name);
  if (file_) WriteAll(file_.get(), line + "\n");
}

// A symbolic link planted as the day's file is not followed: the day's lines
// then go to standard output (or the window) alone.
void DailyLogFile::Open(const std::string& name) {
  std::error_code ec;
  fs::create_directories(env_->LogsPath, ec);
  std::string error;
  file_ = OpenOwnFile(name, OwnFileUse::kAppend, 0644, &error);
  file_name_ = name;
  if (!file_) complain_("Cannot write the log file " + name);
  DeleteOldFiles();
}

void DailyLogFile::DeleteOldFiles() {
  if (env_->LogKeepDays <= 0) return;
  // Today counts as a kept day: with 30 days, 31 March 2025 gives 20250302, and the file of that
  // day stays.
  const int oldest_kept = DayNumber(AddDays(clock_.Now(), -(env_->LogKeepDays - 1)));
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(env_->LogsPath, ec)) {
    const int day = FileDay(entry.path().filename().string());
    if (day == 0 || day >= oldest_kept) continue;
    std::error_code removed;
    fs::remove(entry.path(), removed);
    if (removed) complain_("Cannot delete the old log file " + entry.path().string());
  }
}

}  // namespace halhq::app
