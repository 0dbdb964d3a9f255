/*
 * Writes log lines to the stream unchanged; only box texts are folded and escaped here.
 */
#include "server/stream_operator.h"

#include <chrono>
#include <thread>

#include "core/escaped_text.h"
#include "core/sql_text.h"

namespace halhq {

void StreamOperator::AppendLog(const std::string& line) { err_ << line << "\n"; }

void StreamOperator::ErrorBox(const std::string& text) {
  err_ << EscapedText(OneLine(text)) << "\n";
}

void StreamOperator::ShowSystemError(const SystemErrorReport& r) {
  err_ << EscapedText("System Error " + r.ErrorNo + ": " + OneLine(r.Message)) << "\n";
}

// Blocks the calling thread for the whole time, as no event cuts the wait short.
void StreamOperator::WaitForEvents(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace halhq
