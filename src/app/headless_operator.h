// The operator of a server without a window: every log line goes to the
// given stream (standard output), or to the journal with its priority and
// fields (journal_line.h), and to the day's log file (daily_log_file.h);
// the lines of a store that had nothing to claim go to neither
// (idle_store_lines.h). Error boxes and System Error reports become error
// lines, prompts info lines; none waits (a prompt answers No).
//
//   ! [03/02-08:04:09]  Error: Server Category: X NOT FOUND
//   ! [03/02-08:04:09]  System Error 000-01 (MAIN000.FormShow): Program Version Error:
//   ? [03/02-08:04:09]  Prompt: Head-Office Server - Stop & Close Server? -> No
#ifndef HALHQ_APP_HEADLESS_OPERATOR_H_
#define HALHQ_APP_HEADLESS_OPERATOR_H_

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/daily_log_file.h"
#include "app/idle_store_lines.h"
#include "app/journal_line.h"
#include "core/clock.h"
#include "core/environment.h"
#include "core/operator.h"

namespace halhq::app {

class HeadlessOperator : public Operator {
 public:
  // `clock` and `out` must outlive the operator.
  HeadlessOperator(const Clock& clock, std::ostream& out)
      : clock_(clock),
        out_(out),
        file_(clock, [this](const std::string& line) { out_ << line << std::endl; }) {}
  // The lines still held for a store are written.
  ~HeadlessOperator() override;
  HeadlessOperator(const HeadlessOperator&) = delete;
  HeadlessOperator& operator=(const HeadlessOperator&) = delete;

  // The stream is the journal's (journal_line.h): lines go to the journal
  // as entries of their own instead.
  void SendToJournal() { journal_ = std::make_unique<JournalWriter>(out_); }

  // The log file goes to env.LogsPath once it is set; lines before that go
  // to the stream only. `env` must outlive the operator.
  void WatchEnvironment(const Environment& env) { file_.Watch(env); }
  // Runs at every ProcessEvents (where a stop signal is taken).
  void SetEventHandler(std::function<void()> handler) { on_events_ = std::move(handler); }

  void AppendLog(const std::string& line) override { AppendEntry({line}); }
  void AppendEntry(const LogEntry& entry) override;
  void ErrorBox(const std::string& text) override;
  void ShowSystemError(const SystemErrorReport& report) override;
  bool AskYesNo(const std::string& title, const std::string& message) override;
  void SetCursor(CursorMode) override {}
  void ProcessEvents() override;
  // Sleeps `ms` milliseconds, then takes what arrived (a stop signal).
  void WaitForEvents(int ms) override;

 private:
  void Report(const std::string& text, int level, LogPriority priority);
  void Write(const LogEntry& entry);

  const Clock& clock_;
  std::ostream& out_;
  DailyLogFile file_;
  std::unique_ptr<JournalWriter> journal_;
  IdleStoreLines idle_lines_;
  std::function<void()> on_events_;
};

}  // namespace halhq::app

#endif  // HALHQ_APP_HEADLESS_OPERATOR_H_
