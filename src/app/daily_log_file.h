// The day's log file of the server, LOGS/halHQServer-yyyymmdd.log in the
// program folder, written by both shells (window and headless) line by line.
// Each time a day's file is opened (at the first line, and at the first line
// after midnight) the files of this name older than the configuration's
// [Logs] KeepDays (default 30; 0 keeps every file) are deleted; nothing else
// in LOGS/ is touched.
#ifndef HALHQ_APP_DAILY_LOG_FILE_H_
#define HALHQ_APP_DAILY_LOG_FILE_H_

#include <functional>
#include <string>

#include "core/clock.h"
#include "core/environment.h"
#include "core/own_file.h"

namespace halhq::app {

class DailyLogFile {
 public:
  // `clock` must outlive the file. `complain` receives a line to show when a
  // file cannot be written or an old one cannot be deleted (never written to
  // the file itself).
  DailyLogFile(const Clock& clock, std::function<void(const std::string&)> complain)
      : clock_(clock), complain_(std::move(complain)) {}

  // The file goes to env.LogsPath once it is set; lines before that are not
  // written. `env` must outlive the file.
  void Watch(const Environment& env) { env_ = &env; }

  void Write(const std::string& line);

 private:
  void Open(const std::string& name);
  void DeleteOldFiles();

  const Clock& clock_;
  std::function<void(const std::string&)> complain_;
  const Environment* env_ = nullptr;
  std::string file_name_;
  FileHandle file_;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_DAILY_LOG_FILE_H_
