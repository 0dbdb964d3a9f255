// An Operator for benchmarks: shows nothing, never waits, and counts the
// error boxes and System Error reports so a run can tell it went wrong.
#ifndef HALHQ_BENCH_SILENT_OPERATOR_H_
#define HALHQ_BENCH_SILENT_OPERATOR_H_

#include <string>

#include "core/operator.h"

namespace halhq::bench {

class SilentOperator : public Operator {
 public:
  void AppendLog(const std::string&) override {}
  void ErrorBox(const std::string&) override { ++errors; }
  void ShowSystemError(const SystemErrorReport&) override { ++errors; }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  void SetCursor(CursorMode) override {}
  void ProcessEvents() override {}
  void WaitForEvents(int) override {}

  int errors = 0;
};

}  // namespace halhq::bench

#endif  // HALHQ_BENCH_SILENT_OPERATOR_H_
